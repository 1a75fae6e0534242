#include "curltransfer.h"

#include "curlapi.h"
#include "deletelater.h"

#include <QCoroSignal>
#include <QHash>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTimer>
#include <vector>

namespace {

// libcurl's functions; only called once a transfer has loaded them (CurlTransfer::setUp).
const CurlApi &curl()
{
    return *CurlApi::get();
}

// The proxy for url: Qt's application-wide choice, which is the system's configuration when the
// program asked for that (it does at start).
struct ProxyChoice {
    QByteArray address; // "" = connect directly
    QByteArray user;
    QByteArray password;
};

ProxyChoice proxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        QString scheme;
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return {};
        case QNetworkProxy::HttpProxy:
            scheme = QStringLiteral("http");
            break;
        case QNetworkProxy::Socks5Proxy:
            scheme = QStringLiteral("socks5h");
            break;
        default:
            continue; // kinds that cannot carry this request
        }
        QUrl address;
        address.setScheme(scheme);
        address.setHost(proxy.hostName());
        address.setPort(proxy.port());
        return {address.toEncoded(), proxy.user().toUtf8(), proxy.password().toUtf8()};
    }
    return {};
}

size_t readFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, qint64(size * count));
    return read < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(read);
}

int seekFile(void *file, curl_off_t offset, int origin)
{
    if (origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return static_cast<QFile *>(file)->seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// One request: its easy handle on a multi handle of its own, whose sockets and timer are watched
// by the event loop.
class CurlTransfer : public QObject
{
    Q_OBJECT
public:
    explicit CurlTransfer(CurlRequest request);
    ~CurlTransfer() override;

    // Starts the request and completes when it has ended.
    QCoro::Task<HttpReply> run();

Q_SIGNALS:
    void ended();

private:
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *);
    static int onTimer(CURLM *, long timeoutMs, void *self);
    static int onProgress(void *self, curl_off_t, curl_off_t received, curl_off_t total, curl_off_t sent);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);

    bool setUp();
    void watch(curl_socket_t socket, int what);
    QSocketNotifier *notifier(curl_socket_t socket, QSocketNotifier::Type type, int event);
    void act(curl_socket_t socket, int events);
    void moved();
    void end(CURLcode result);
    void stop(HttpError::Limit limit);
    void cancel();
    HttpError::Sent howMuchWasSent() const;
    HttpReply reply() const;

    CurlRequest m_request;
    CURL *m_easy = nullptr;
    CURLM *m_multi = nullptr;
    curl_mime *m_mime = nullptr;
    curl_slist *m_requestHeaders = nullptr;
    std::vector<MultipartForm::Part> m_parts;

    QHash<curl_socket_t, Watch> m_watches;
    QTimer m_curlTimer;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    bool m_connected = false;
    curl_off_t m_lastSent = 0;

    bool m_ended = false;
    bool m_setUpFailed = false;
    bool m_cancelled = false;
    CURLcode m_result = CURLE_OK;
    HttpError::Limit m_fired = HttpError::Limit::None;
    QList<HttpHeader> m_headers;
    QString m_reason;
    QByteArray m_contentType;
    QByteArray m_body;
};

CurlTransfer::CurlTransfer(CurlRequest request)
    : m_request(std::move(request))
{
    if (m_request.form)
        m_parts = m_request.form->takeParts();
    m_curlTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    m_receiveTimer.setSingleShot(true);
    connect(&m_curlTimer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    // Two limits of our own keep their causes apart: establishing the connection, and bytes
    // moving once it is there (each byte that moves restarts it).
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { stop(HttpError::Limit::Connect); });
    connect(&m_receiveTimer, &QTimer::timeout, this, [this] { stop(HttpError::Limit::Receive); });
    m_connectTimer.setInterval(m_request.options.connectTimeout);
    m_receiveTimer.setInterval(m_request.options.receiveTimeout);
    if (m_request.cancel)
        connect(m_request.cancel, &TransferCancel::cancelled, this, &CurlTransfer::cancel);
    m_setUpFailed = !setUp();
}

CurlTransfer::~CurlTransfer()
{
    if (!CurlApi::get())
        return; // nothing was made
    if (m_multi && m_easy)
        curl().multi_remove_handle(m_multi, m_easy);
    if (m_multi)
        curl().multi_cleanup(m_multi);
    if (m_easy)
        curl().easy_cleanup(m_easy);
    curl().mime_free(m_mime);
    curl().slist_free_all(m_requestHeaders);
}

bool CurlTransfer::setUp()
{
    if (!CurlApi::get())
        return false;
    m_easy = curl().easy_init();
    m_multi = curl().multi_init();
    if (!m_easy || !m_multi)
        return false;

    if (m_request.form) {
        m_mime = curl().mime_init(m_easy);
        for (MultipartForm::Part &part : m_parts) {
            curl_mimepart *mimePart = curl().mime_addpart(m_mime);
            // Escaped by the form already: no ", CR or LF is left for curl's own escaping to change.
            curl().mime_name(mimePart, part.name.constData());
            if (!part.fileName.isNull())
                curl().mime_filename(mimePart, part.fileName.constData());
            if (!part.type.isEmpty())
                curl().mime_type(mimePart, part.type.constData());
            curl_slist *headers = nullptr;
            for (const QByteArray &line : std::as_const(part.headers))
                headers = curl().slist_append(headers, line.constData());
            curl().mime_headers(mimePart, headers, 1);
            if (part.file) {
                // Streamed from the open file: nothing of it is held in memory.
                QFile *file = part.file.get();
                if (!file->isOpen() || !file->seek(0))
                    return false;
                curl().mime_data_cb(mimePart, curl_off_t(file->size()), readFile, seekFile, nullptr, file);
            } else {
                curl().mime_data(mimePart, part.data.constData(), size_t(part.data.size()));
            }
        }
        curl().easy_setopt(m_easy, CURLOPT_MIMEPOST, m_mime);
    } else if (m_request.method == "POST") {
        curl().easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body.size()));
        curl().easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_request.body.constData());
    } else if (m_request.method != "GET") {
        curl().easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, m_request.method.constData());
    }

    for (const auto &[name, value] : m_request.options.headers)
        m_requestHeaders = curl().slist_append(m_requestHeaders, (name + ": " + value).constData());
    if (!m_request.contentType.isEmpty())
        m_requestHeaders = curl().slist_append(m_requestHeaders, ("Content-Type: " + m_request.contentType).constData());
    // No "Expect: 100-continue": the body follows the headers at once.
    m_requestHeaders = curl().slist_append(m_requestHeaders, "Expect:");

    const ProxyChoice proxy = proxyFor(m_request.url);
    // Empty path segments are sent as one slash ("http://h/" + "/login" asks for "/login"), as
    // the program always sent them; user info in the address is never sent as credentials.
    const QByteArray address
        = m_request.url.adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::NormalizePathSegments).toEncoded();
    curl().easy_setopt(m_easy, CURLOPT_URL, address.constData());
    curl().easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_requestHeaders);
    curl().easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
    // No cookie engine is switched on: cookies are neither stored nor sent. Redirects are not
    // followed (libcurl's default): a 3xx is a status outside 200-299 like any other.
    // A connection of its own that is closed afterwards, and HTTP/1.1 only: libcurl sends a
    // request again only on a reused connection or a refused HTTP/2 stream, so it never does.
    curl().easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);
    curl().easy_setopt(m_easy, CURLOPT_FORBID_REUSE, 1L);
    curl().easy_setopt(m_easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl().easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(m_easy, CURLOPT_PROXY, proxy.address.constData());
    if (!proxy.user.isEmpty()) {
        curl().easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, proxy.user.constData());
        curl().easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, proxy.password.constData());
    }
    curl().easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl().easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl().easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, onBody);
    curl().easy_setopt(m_easy, CURLOPT_WRITEDATA, this);

    curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl().multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl().multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    return true;
}

QCoro::Task<HttpReply> CurlTransfer::run()
{
    if (m_setUpFailed) {
        HttpReply failed;
        failed.error = HttpError {HttpError::Kind::Cancelled, 0, QStringLiteral("The request could not be prepared")};
        co_return failed;
    }
    if (m_request.cancel && m_request.cancel->isCancelled()) {
        HttpReply cancelled;
        cancelled.error = HttpError {HttpError::Kind::Cancelled, 0, QStringLiteral("The request was cancelled")};
        co_return cancelled;
    }
    auto ended = qCoro(this, &CurlTransfer::ended);
    m_connectTimer.start();
    // Adding asks for a timer, whose expiry starts the transfer.
    if (curl().multi_add_handle(m_multi, m_easy) != CURLM_OK)
        end(CURLE_FAILED_INIT);
    co_await std::move(ended);
    co_return reply();
}

int CurlTransfer::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    static_cast<CurlTransfer *>(self)->watch(socket, what);
    return 0;
}

int CurlTransfer::onTimer(CURLM *, long timeoutMs, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    if (timeoutMs < 0)
        transfer->m_curlTimer.stop();
    else
        transfer->m_curlTimer.start(int(timeoutMs));
    return 0;
}

void CurlTransfer::watch(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        const Watch gone = m_watches.take(socket);
        // The notifier may be the one whose signal is being handled: delete it from the loop.
        for (QSocketNotifier *notifier : {gone.read, gone.write}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        return;
    }
    Watch &watched = m_watches[socket];
    if (!watched.read)
        watched.read = notifier(socket, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (!watched.write)
        watched.write = notifier(socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
    watched.read->setEnabled(what & CURL_POLL_IN);
    watched.write->setEnabled(what & CURL_POLL_OUT);
}

QSocketNotifier *CurlTransfer::notifier(curl_socket_t socket, QSocketNotifier::Type type, int event)
{
    auto *notifier = new QSocketNotifier(qintptr(socket), type, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, socket, event] { act(socket, event); });
    return notifier;
}

void CurlTransfer::act(curl_socket_t socket, int events)
{
    if (m_ended)
        return;
    int running = 0;
    curl().multi_socket_action(m_multi, socket, events, &running);
    int queued = 0;
    while (CURLMsg *message = curl().multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
            end(message->data.result);
            return;
        }
    }
}

void CurlTransfer::moved()
{
    if (!m_connected) {
        m_connected = true;
        m_connectTimer.stop();
    }
    m_receiveTimer.start();
}

int CurlTransfer::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    if (!transfer->m_connected) {
        curl_off_t ready = 0;
        curl().easy_getinfo(transfer->m_easy, CURLINFO_PRETRANSFER_TIME_T, &ready);
        if (ready > 0)
            transfer->moved();
    }
    // Only a change is movement: libcurl also calls this while nothing moves.
    if (sent != transfer->m_lastSent) {
        transfer->m_lastSent = sent;
        transfer->moved();
        if (total > 0 && transfer->m_request.onUploadProgress)
            transfer->m_request.onUploadProgress(sent, total);
    }
    return 0;
}

size_t CurlTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    transfer->moved();
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after an interim one): only the last one's headers count.
        transfer->m_headers.clear();
        transfer->m_contentType.clear();
        transfer->m_reason = QString::fromLatin1(line.split(' ').mid(2).join(' '));
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        transfer->m_headers.append({name, value});
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            transfer->m_contentType = value;
    }
    return length;
}

size_t CurlTransfer::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    transfer->moved();
    transfer->m_body.append(data, qsizetype(size * count));
    return size * count;
}

void CurlTransfer::stop(HttpError::Limit limit)
{
    if (m_ended)
        return;
    m_fired = limit;
    end(CURLE_OPERATION_TIMEDOUT);
}

void CurlTransfer::cancel()
{
    if (m_ended)
        return;
    m_cancelled = true;
    // Removing the handle mid-transfer closes its connection: the server gets no more of the
    // request than has gone out.
    end(CURLE_ABORTED_BY_CALLBACK);
}

void CurlTransfer::end(CURLcode result)
{
    m_ended = true;
    m_result = result;
    // Closes the connection (it is never kept for reuse).
    curl().multi_remove_handle(m_multi, m_easy);
    m_curlTimer.stop();
    m_connectTimer.stop();
    m_receiveTimer.stop();
    Q_EMIT ended();
}

HttpError::Sent CurlTransfer::howMuchWasSent() const
{
    // The request line and headers written, then the body's bytes of its announced length.
    curl_off_t requestBytes = 0;
    curl_off_t bodySent = 0;
    curl_off_t bodyLength = -1;
    long headerBytes = 0;
    curl().easy_getinfo(m_easy, CURLINFO_REQUEST_SIZE, &headerBytes);
    curl().easy_getinfo(m_easy, CURLINFO_SIZE_UPLOAD_T, &bodySent);
    curl().easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &bodyLength);
    requestBytes = curl_off_t(headerBytes) + bodySent;
    if (requestBytes <= 0)
        return HttpError::Sent::Nothing;
    if (headerBytes > 0 && bodySent >= qMax<curl_off_t>(0, bodyLength))
        return HttpError::Sent::All;
    return HttpError::Sent::Part;
}

HttpReply CurlTransfer::reply() const
{
    HttpReply out;
    long status = 0;
    curl().easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    out.status = int(status);
    out.headers = m_headers;
    const bool statusOk = out.status >= 200 && out.status <= 299;
    if (m_fired != HttpError::Limit::None) {
        out.error = HttpError::timedOut(m_fired, out.status);
        out.error->sent = howMuchWasSent();
        return out;
    }
    if (m_cancelled) {
        out.error = HttpError {HttpError::Kind::Cancelled, out.status, QStringLiteral("The request was cancelled")};
        out.error->sent = howMuchWasSent();
        return out;
    }
    if (out.status != 0 && !statusOk) {
        out.error = HttpError::badStatus(out.status, m_reason);
        return out;
    }
    if (m_result != CURLE_OK) {
        // A file that could not be read is the program's abort, not the network's failure.
        const bool aborted = m_result == CURLE_ABORTED_BY_CALLBACK || m_result == CURLE_READ_ERROR;
        // curl's own text for the code: it never quotes the address.
        out.error = HttpError {aborted ? HttpError::Kind::Cancelled : HttpError::Kind::Connection, out.status,
            QStringLiteral("Network error: %1").arg(QString::fromLatin1(curl().easy_strerror(m_result)))};
        out.error->sent = howMuchWasSent();
        return out;
    }
    if (!statusOk) {
        out.error = HttpError::badStatus(out.status, {});
        return out;
    }
    out.encodedBody = m_body;
    out.contentType = m_contentType;
    return out;
}

} // namespace

QCoro::Task<HttpReply> curlTransfer(CurlRequest request)
{
    // Deleted from the event loop: its signal may still be on the stack when this resumes.
    LaterPtr<CurlTransfer> transfer(new CurlTransfer(std::move(request)));
    co_return co_await transfer->run();
}

#include "curltransfer.moc"
