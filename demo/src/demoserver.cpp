/*
 * Assembles the stores, services and HTTP server, and runs them on a listener thread. start() goes
 * through fixed stages: seed and load the data, configure and bind the socket, build the services
 * that need the final address, register routes, then listen. Everything lives in one Parts object,
 * which becomes parts_ only once the listener has started, so a failed start() leaves the server
 * stopped. stop() ends the listener before Parts is destroyed, because the running handlers use
 * what it holds.
 */
#include "demoserver.h"

#include "accountstore.h"
#include "asrservice.h"
#include "asrtaskstore.h"
#include "auditplatform.h"
#include "cloudservice.h"
#include "corpusgenerator.h"
#include "datafolder.h"
#include "legalsearch.h"
#include "makersite.h"
#include "platformstore.h"
#include "replies.h"
#include "requestbody.h"
#include "routes.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace demo {

namespace {
// Added on top of the hand-written documents from the built-in JSON files.
constexpr int kGeneratedLaws = 3000;
constexpr int kGeneratedCases = 2000;

// An IPv6 address needs brackets in a URL, or its colons would run into the port: ::1 becomes
// [::1].
QString hostForUrl(const std::string &host)
{
    const QString text = QString::fromStdString(host);
    return text.contains(QLatin1Char(':')) ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

// Hand-written documents come first and the generated ones follow. If reading fails, nothing is
// generated.
QString loadLibrary(const QString &handWritten, void (*generate)(LegalCorpus &, int), int count,
                    LegalCorpus &corpus)
{
    if (QString error = readCorpus(handWritten, corpus); !error.isEmpty())
        return error;
    generate(corpus, count);
    return {};
}
} // namespace

// Member order matters: members are built from top to bottom and destroyed in reverse. The data
// folder comes before the stores constructed from it, and the server before the routes that refer
// to it. On destruction the server goes before the services its handlers call.
struct DemoServer::Parts
{
    explicit Parts(const QString &folder)
        : data(folder)
        , accounts(data)
        , platform(data)
    {
    }

    DataFolder data;
    AccountStore accounts;
    PlatformStore platform;
    std::unique_ptr<AsrTaskStore> asrTasks;
    std::unique_ptr<LegalSearch> legalSearch;
    std::unique_ptr<CloudService> cloud;
    std::unique_ptr<AsrService> asr;
    std::unique_ptr<AuditPlatform> auditPlatform;
    std::unique_ptr<MakerSite> site;
    httplib::Server http;
    Routes routes{http}; // its fallbacks refer to it while the server runs
    std::thread listener;
    // Written by the listener thread and read by start(), hence atomic.
    std::atomic<bool> listenerEnded = false;
    int port = 0;
    QString baseUrl;
};

DemoServer::DemoServer(Options options)
    : options_(std::move(options))
{
}

DemoServer::~DemoServer()
{
    stop();
}

// Calling it while running changes nothing and returns true.
bool DemoServer::start()
{
    if (parts_)
        return true;
    // Clients may hang up while a reply is being written; that must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Held locally until the end, so each early return below discards the half-built server and a
    // later start() can begin afresh.
    auto parts = std::make_unique<Parts>(options_.dataFolder);
    parts->asrTasks = std::make_unique<AsrTaskStore>(parts->data, options_.asrProcessingTime);
    LegalCorpus laws;
    LegalCorpus cases;
    // Run in order up to the first error. Seeding has to come first, since in a fresh folder the
    // loads depend on the files it copies in.
    const std::function<QString()> steps[] = {
        [&] { return parts->data.seed(); },
        [&] { return parts->accounts.load(); },
        [&] { return parts->platform.load(); },
        [&] { return parts->asrTasks->load(); },
        [&] {
            return loadLibrary(QStringLiteral(":/seed/legal/laws.json"), appendGeneratedLaws,
                               kGeneratedLaws, laws);
        },
        [&] {
            return loadLibrary(QStringLiteral(":/seed/legal/cases.json"), appendGeneratedCases,
                               kGeneratedCases, cases);
        },
    };
    for (const auto &step : steps) {
        if (QString error = step(); !error.isEmpty()) {
            error_ = error;
            return false;
        }
    }

    httplib::Server &http = parts->http;
    http.set_payload_max_length(kMaxBodyBytes);
    // Each kept-alive connection holds a worker while idle; a client and a browser together
    // open more connections than the library's default pool has workers.
    http.new_task_queue = [] { return new httplib::ThreadPool(32); };
    http.set_read_timeout(std::chrono::seconds(30));
    http.set_write_timeout(std::chrono::seconds(30));
    // The library's default also sets SO_REUSEPORT, which lets a second server take the
    // same port silently; a port in use must be an error.
    http.set_socket_options([](socket_t socket) {
        const int yes = 1;
        // SO_REUSEADDR lets a restarted server bind again while old connections on the port are
        // still in TIME_WAIT.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Bound before the services are built, because some of them receive the base URL, and with
    // port 0 the number is known only afterwards.
    if (options_.port == 0) {
        parts->port = http.bind_to_any_port(options_.host);
    } else if (http.bind_to_port(options_.host, options_.port)) {
        parts->port = options_.port;
    }
    // Covers both ways of binding: the port stays 0 when the fixed port fails, and
    // bind_to_any_port() returns a negative number on failure.
    if (parts->port <= 0) {
        error_ = QStringLiteral("cannot listen on %1 port %2")
                     .arg(QString::fromStdString(options_.host))
                     .arg(options_.port);
        return false;
    }
    parts->baseUrl = QStringLiteral("http://%1:%2").arg(hostForUrl(options_.host)).arg(parts->port);

    parts->legalSearch = std::make_unique<LegalSearch>(std::move(laws), std::move(cases));
    parts->cloud = std::make_unique<CloudService>(parts->accounts);
    parts->asr = std::make_unique<AsrService>(parts->accounts, *parts->asrTasks, parts->baseUrl);
    parts->auditPlatform = std::make_unique<AuditPlatform>(parts->platform, kPlatformPrefix);
    parts->site = std::make_unique<MakerSite>(parts->data, parts->baseUrl);

    Routes &routes = parts->routes;
    parts->cloud->registerRoutes(routes);
    parts->asr->registerRoutes(routes);
    parts->legalSearch->registerRoutes(routes);
    parts->auditPlatform->registerRoutes(routes);
    parts->site->registerRoutes(routes);
    const QString base = parts->baseUrl;
    // The base URL is captured by value, since the handler outlives this function.
    routes.get("/", [base](const httplib::Request &, httplib::Response &res) {
        replyPage(res, QStringLiteral("Tallyra 本地演示服务"),
                  QStringLiteral("<table>\n"
                                 "<tr><th>云服务</th><td>%1</td></tr>\n"
                                 "<tr><th>法规检索服务</th><td>%1/lawapi</td></tr>\n"
                                 "<tr><th>审计平台（在客户端中填写）</th><td>%1%2</td></tr>\n"
                                 "<tr><th>下载站点</th><td>%1%3</td></tr>\n"
                                 "</table>")
                      .arg(base.toHtmlEscaped(), QLatin1String(kPlatformPrefix),
                           QLatin1String(kSitePrefix)));
    });
    routes.finish();

    // Both references lead into the heap-allocated Parts, so they stay valid when the pointer to
    // it is moved into parts_ below.
    parts->listener = std::thread([&http, &ended = parts->listenerEnded] {
        http.listen_after_bind();
        ended = true;
    });
    // stop() only reaches a server that is already listening, so wait for that.
    while (!http.is_running() && !parts->listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    parts_ = std::move(parts);
    return true;
}

// Does nothing when the server is not running, so the destructor can call it after an explicit
// stop().
void DemoServer::stop()
{
    if (!parts_)
        return;
    // Stopping makes listen_after_bind() return, which lets the join finish. Destroying Parts with
    // the thread still joinable would terminate the process.
    parts_->http.stop();
    if (parts_->listener.joinable())
        parts_->listener.join();
    parts_.reset();
}

// Gives the port actually bound, also when the options asked for 0; it is 0 before start() and
// after stop().
int DemoServer::port() const
{
    return parts_ ? parts_->port : 0;
}

QString DemoServer::baseUrl() const
{
    return parts_ ? parts_->baseUrl : QString();
}

// Set by a failed start().
QString DemoServer::errorString() const
{
    return error_;
}

} // namespace demo
