/*
 * Runs draftLogin, putFact and DraftViewState::submitSequence against a loopback server and checks
 * both ends: the exact request the server recorded, and the result, overlay, progress line and
 * alert on the client side. The first two take the platform's address as an argument, while
 * submitSequence gets it from the stored preferences, so its tests set up fresh preferences, store
 * the host and finish the preferences at the end. Feedback and UploadList are process-wide
 * instances shared by the tests, which is why many tests end by checking that the overlay is gone
 * or the upload list is empty. Large files and a read limit on the server hold an upload in the
 * middle of its body for the stall and cancel cases.
 */
#include "draftservice.h"
#include "draftviewstate.h"
#include "multipartreader.h"
#include "testpreferences.h"
#include "testpictures.h"
#include "testserver.h"

#include <feedback.h>
#include <uploadlist.h>

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picture of the given size: the PNG, then filler after its end (which readers ignore).
QByteArray writeFile(const QString &path, qsizetype size, char fill)
{
    // Paths such as "a/receipt.jpg" name folders that do not exist yet, and QFile does not create
    // them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray content(size, fill);
    // Every 97th byte gets a value that depends on its position: offset 97 holds 97, 194 holds
    // 194, and 291 holds 40 because 291 - 251 = 40.
    for (qsizetype i = 0; i < size; i += 97)
        content[i] = char(i % 251); // not one repeated byte: a shifted copy would not match
    const QByteArray png = pictureBytes();
    // A size smaller than the PNG, such as the 10 bytes used for the missing-file test, leaves
    // plain filler that is not a picture.
    if (size >= png.size())
        content.replace(0, png.size(), png);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The written bytes are returned for comparison with what the server receives. An empty result
    // means the file could not be opened, so callers check isEmpty().
    file.write(content);
    return content;
}

// Records every state the shared overlay takes.
struct OverlayLog {
    QList<Feedback::OverlayKind> kinds;
    QMetaObject::Connection connection;
    OverlayLog()
    {
        // The lambda holds this and has no context object that would end the connection, so the
        // destructor must cut it. Otherwise a later overlay change would write into a dead log.
        // For the same reason the log must stay where it was built and not be copied.
        connection = QObject::connect(Feedback::instance(), &Feedback::overlayChanged,
                                      [this] { kinds.append(Feedback::instance()->overlay()); });
    }
    ~OverlayLog() { QObject::disconnect(connection); }
};

} // namespace

// The audit platform's account check and fact submission against a loopback server.
class TestDraftService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only a JSON object whose msg is exactly "login success", sent as JSON with a good status, is
    // accepted. The other rows each break one of these conditions, down to letter case and a
    // trailing space.
    void loginReply_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("confirmed") << ScriptedReply::json(R"({"msg":"login success","user":"x"})") << true;
        QTest::newRow("letter case") << ScriptedReply::json(R"({"msg":"Login Success"})") << false;
        QTest::newRow("trailing space") << ScriptedReply::json(R"({"msg":"login success "})") << false;
        QTest::newRow("no msg") << ScriptedReply::json(R"({"message":"login success"})") << false;
        QTest::newRow("msg not text") << ScriptedReply::json(R"({"msg":["login success"]})") << false;
        QTest::newRow("array") << ScriptedReply::json(R"([{"msg":"login success"}])") << false;
        QTest::newRow("plain text") << ScriptedReply::text("login success") << false;
        // The body is the accepted one. The text content type alone makes the login fail.
        QTest::newRow("json as text") << ScriptedReply::text(R"({"msg":"login success"})") << false;
        QTest::newRow("status 500") << ScriptedReply::json(R"({"msg":"login success"})", 500) << false;
        QTest::newRow("dropped") << ScriptedReply::drop() << false;
    }

    void loginReply()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, accepted);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(reply); // the HTTP layer sends a GET again once after a dropped connection
        // Created before the call so that its first entry is the state the login itself sets.
        OverlayLog overlay;
        QCOMPARE(QCoro::waitFor(draftLogin(server.baseUrl(), "auditor", "pw")), accepted);
        // At least one rather than exactly one, because the "dropped" row may reach the server
        // twice.
        QVERIFY(server.requestCount() >= 1);
        const RecordedRequest &request = server.requests().constLast();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), QString("/login"));
        QVERIFY(!request.hasHeader("Content-Type"));
        // Shown while asking, gone on every outcome.
        QCOMPARE(overlay.kinds.value(0), Feedback::Loading);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // Each row holds characters that would change the meaning of the query if sent bare: & would
    // end the username, # would start a fragment, and % would begin an escape. So "p+q%r s" has to
    // arrive as p%2Bq%25r%20s.
    void accountIsPercentEncoded_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("target");

        QTest::newRow("delimiters") << "a&b#c" << "p+q%r s" << QByteArray("/login?username=a%26b%23c&password=p%2Bq%25r%20s");
        QTest::newRow("equals and question") << "x=y?" << "=" << QByteArray("/login?username=x%3Dy%3F&password=%3D");
        QTest::newRow("chinese") << "审计员" << "密码" << QByteArray("/login?username=%E5%AE%A1%E8%AE%A1%E5%91%98&password=%E5%AF%86%E7%A0%81");
        // Empty fields are still sent as keys without a value rather than left out.
        QTest::newRow("empty") << "" << "" << QByteArray("/login?username=&password=");
    }

    void accountIsPercentEncoded()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, target);
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(R"({"msg":"login success"})"));
        QVERIFY(QCoro::waitFor(draftLogin(server.baseUrl(), user, password)));
        const RecordedRequest &request = server.requests().constFirst();
        // The raw target is compared as well as the decoded values, since a lenient decoder could
        // hide a wrong encoding.
        QCOMPARE(request.target, target);
        // The platform reads back exactly what was entered.
        QCOMPARE(request.query("username"), user);
        QCOMPARE(request.query("password"), password);
    }

    void addressIsUsedAsStored()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::json(R"({"msg":"login success"})"));

        // A trailing slash and a path prefix are kept as typed. The HTTP client sends the
        // doubled slash as one (it normalises empty path segments in the request line).
        QCOMPARE(accountUrl("http://h:1/", "/login", "u", "p").path(), QString("//login"));
        // The path is appended to the prefix by plain joining: "/base/" and "/putfiles" give
        // "/base//putfiles".
        QCOMPARE(platformUrl("http://h:1/base/", "/putfiles").path(), QString("/base//putfiles"));
        QVERIFY(QCoro::waitFor(draftLogin(server.baseUrl() + "/", "u", "p")));
        QVERIFY(server.requests().last().target.startsWith("/login?username=u"));
        QVERIFY(QCoro::waitFor(draftLogin(server.baseUrl() + "/evidence", "u", "p")));
        QVERIFY(server.requests().last().target.startsWith("/evidence/login?"));
        // Taken after the successful logins, so the final comparison shows whether the two bad
        // addresses caused any request.
        const int requests = server.requestCount();

        // Without a scheme nothing reaches the platform and the check fails.
        const QString noScheme = server.baseUrl().mid(QStringLiteral("http://").size());
        QVERIFY(!QCoro::waitFor(draftLogin(noScheme, "u", "p")));
        // A leading space is not trimmed, so this address is unusable although the rest of it is
        // right.
        QVERIFY(!QCoro::waitFor(draftLogin(" " + server.baseUrl(), "u", "p")));
        QCOMPARE(server.requestCount(), requests);
    }

    void failureTextsNeverCarryTheAccount()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json("{}", 500));
        QTemporaryDir dir;
        // The account uses distinctive strings so that a match in the error text cannot be a
        // coincidence. A text copied from Qt's own network error would quote the request URL and
        // fail the last check.
        const FactResult result = QCoro::waitFor(putFact(server.baseUrl(), "auditor", "s3cret-pw", "d1", "", {}, "底稿"));
        QVERIFY(!result.ok());
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!result.error.contains("s3cret-pw"));
        QVERIFY(!result.error.contains("auditor"));
        QVERIFY(!result.error.contains(server.baseUrl()));
    }

    // The file paths and the part names are separate columns, since a path includes a folder that
    // must not show up in the request.
    void putFactBody_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("files"); // relative to a temporary folder
        QTest::addColumn<QStringList>("names"); // the part names

        QTest::newRow("no images") << "现金盘点与账面不符" << QStringList{} << QStringList{};
        QTest::newRow("two images") << "line one\r\nline two" << QStringList{"a/receipt.jpg", "b/scan.png"}
                                    << QStringList{"receipt.jpg", "scan.png"};
        // The two files differ in folder and content but share a name. Both must arrive as parts
        // of their own, in order, neither replacing the other.
        QTest::newRow("same file name") << "" << QStringList{"first/photo.jpg", "second/photo.jpg"}
                                        << QStringList{"photo.jpg", "photo.jpg"};
#if !defined(Q_OS_WIN) // Windows file names cannot hold quotes, colons or line breaks.
        // Sent unescaped, the quote would close the name parameter and the line break would start
        // a header line of its own.
        QTest::newRow("quotes and line breaks") << "x" << QStringList{"c/evil\"\r\nX-Injected: 1.png"}
                                                << QStringList{"evil\"\r\nX-Injected: 1.png"};
#endif
    }

    void putFactBody()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        QList<NewImageItem> items;
        QList<QByteArray> contents;
        for (int i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(files[i]);
            // Sizes and fill bytes differ for each file, 1000 bytes of 'a' and then 1333 of 'b',
            // so swapped or truncated parts cannot pass the content comparison.
            contents.append(writeFile(path, 1000 + i * 333, char('a' + i)));
            QVERIFY(!contents.last().isEmpty());
            items.append(NewImageItem{names[i], path});
        }

        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::text("ok"));
        const FactResult result = QCoro::waitFor(putFact(server.baseUrl(), "审计员", "p&w", "draft-7", statement, items, "底稿"));
        QVERIFY(result.ok());
        QCOMPARE(result.reply->text, QString("ok"));

        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/putfiles"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The body is sent with its full length stated in advance and not chunked, so the two
        // numbers must agree exactly.
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());
        QVERIFY(!request.hasHeader("Transfer-Encoding"));

        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        // The four text fields come first and the files follow. The loops below rely on that order
        // and find file i at parts[4 + i].
        QCOMPARE(parts.size(), 4 + files.size());
        const QList<std::pair<QByteArray, QString>> texts = {
            {"username", "审计员"}, {"password", "p&w"}, {"draftid", "draft-7"}, {"factstatement", statement}};
        for (int i = 0; i < 4; ++i) {
            const ReceivedPart &part = parts[i];
            QCOMPARE(part.dispositionParameter("name"), texts[i].first);
            // Form parsers take a part with a filename as an uploaded file, so a text field must
            // not have one.
            QVERIFY(!part.header("content-disposition").contains("filename"));
            QCOMPARE(QString::fromUtf8(part.body), texts[i].second);
            // Only text outside ASCII says how its bytes are to be read.
            const bool ascii = texts[i].second.toLatin1() == texts[i].second.toUtf8();
            // The two encodings agree only for pure ASCII. "审计员" becomes three question marks in
            // Latin-1 but nine bytes in UTF-8, so that field is expected to carry both headers,
            // while "draft-7" carries neither.
            QCOMPARE(part.header("content-type"), ascii ? QByteArray() : QByteArray("text/plain; charset=utf-8"));
            QCOMPARE(part.header("content-transfer-encoding"), ascii ? QByteArray() : QByteArray("binary"));
        }
        for (int i = 0; i < files.size(); ++i) {
            const ReceivedPart &part = parts[4 + i];
            // Just the quote, the carriage return and the line feed are escaped, and the rest of
            // the name stays readable: evil"\r\nX-Injected: 1.png becomes evil%22%0D%0AX-Injected:
            // 1.png.
            const QByteArray escaped = names[i].toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
            QCOMPARE(part.dispositionParameter("name"), escaped);
            QCOMPARE(part.dispositionParameter("filename"), escaped);
            // The type is the same for .jpg and .png names; it is not derived from the extension.
            QCOMPARE(part.header("content-type"), QByteArray("application/octet-stream"));
            QVERIFY(!part.header("x-injected").size());
            QCOMPARE(part.body, contents[i]);
        }
    }

    // One submission reaches the platform once, even when the connection breaks after the body went out.
    void submissionIsSentOnceWhenTheConnectionDrops()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("scan.png");
        QVERIFY(!writeFile(path, 500'000, 's').isEmpty());
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::drop()); // reads the whole body, then hangs up
        const FactResult result
            = QCoro::waitFor(putFact(server.baseUrl(), "u", "p", "d", "statement", {{"scan.png", path}}, "底稿"));
        QVERIFY(!result.ok());
        // Checked before it is dereferenced. It is set when the network failed and empty for local
        // failures, as missingFileFailsBeforeTheOverlay shows.
        QVERIFY(result.transport);
        QCOMPARE(result.transport->kind, HttpError::Kind::Connection);
        // Unlike the login GET, which may be tried again after a drop, this POST must not be
        // repeated, since the platform may already have stored the first one.
        QCOMPARE(server.requestsTo("/putfiles").size(), 1);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void missingFileFailsBeforeTheOverlay()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept.jpg");
        const QString gone = dir.filePath("gone.jpg");
        QVERIFY(!writeFile(kept, 10, 'k').isEmpty());
        QVERIFY(!writeFile(gone, 10, 'g').isEmpty());
        // The readable file comes first and the missing one second, so the failure must be found
        // for the whole list before anything is sent.
        const QList<NewImageItem> items{{"kept.jpg", kept}, {"gone.jpg", gone}};
        QVERIFY(QFile::remove(gone)); // deleted after it was picked

        TestServer server;
        QVERIFY(server.listen());
        OverlayLog overlay;
        const FactResult result = QCoro::waitFor(putFact(server.baseUrl(), "u", "p", "d", "s", items, "底稿"));
        QVERIFY(!result.ok());
        // Opening the same missing file here yields the system's own wording of the error, so the
        // expected text is not tied to one platform.
        QFile probe(gone);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        QCOMPARE(result.error, probe.errorString());
        QVERIFY(!result.transport); // not the network's failure
        QVERIFY(!overlay.kinds.contains(Feedback::Loading));
        QCOMPARE(server.requestCount(), 0);
    }

    void uploadShowsProgressUnderTheStatus()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.png");
        // 3 MiB gives the upload enough data for progress to be reported while it runs.
        QVERIFY(!writeFile(path, 3 * 1024 * 1024, 'b').isEmpty());
        TestServer server;
        QVERIFY(server.listen());
        // The server does not store the body but still counts it. That count, bodyLength, is what
        // the final progress is compared with.
        server.setKeepBodies(false);

        QList<std::pair<QString, qint64>> seen; // status text and bytes sent, while the overlay shows
        UploadList *uploads = UploadList::instance();
        const auto connection = connect(uploads, &UploadList::dataChanged, this, [&seen, uploads] {
            const QModelIndex line = uploads->index(0);
            QCOMPARE(uploads->rowCount(), 1);
            QCOMPARE(line.data(UploadList::NameRole).toString(), QString("底稿"));
            // Changes that arrive while the total is still zero are left out, because they carry
            // no measurable progress yet.
            if (line.data(UploadList::TotalRole).toLongLong() > 0)
                seen.append({Feedback::instance()->overlayText(), line.data(UploadList::SentRole).toLongLong()});
        });
        const FactResult result = QCoro::waitFor(putFact(server.baseUrl(), "u", "p", "d", "s", {{"big.png", path}}, "底稿"));
        // The connection would last as long as the test object, but the lambda refers to the local
        // list seen, so it has to be cut before this function returns.
        disconnect(connection);
        QVERIFY(result.ok());
        QVERIFY(!seen.isEmpty());
        for (const auto &[status, sent] : seen)
            QCOMPARE(status, Feedback::kSubmitStatus);
        // The last reported figure must equal the whole request body as received, multipart
        // framing included, and not merely the size of the picture.
        QCOMPARE(seen.last().second, server.requests().constFirst().bodyLength);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(uploads->count(), 0);
    }

    // What the user is told when a submission does not go through: the whole body went out
    // and the connection broke (the platform may have stored it), nothing could be sent, or
    // the platform answered with an error.
    void submissionOutcomeIsSaid_data()
    {
        QTest::addColumn<QString>("server"); // "drop", "refuse", "500"
        QTest::addColumn<QString>("alert");
        // Here the outcome is really unknown, so the text asks the user to refresh the project
        // list instead of calling the submission failed as the other two rows do.
        QTest::newRow("dropped after the body") << "drop" << QStringLiteral("提交结果未知：连接中断，请刷新项目列表确认是否已提交");
        QTest::newRow("refused") << "refuse" << QStringLiteral("提交失败：无法连接服务器");
        QTest::newRow("status 500") << "500" << QStringLiteral("提交失败：服务器返回 500");
    }
    void submissionOutcomeIsSaid()
    {
        QFETCH(QString, server);
        QFETCH(QString, alert);
        QTemporaryDir dir;
        // Has to come before the host is stored, so that the address goes into the fresh
        // preferences. finishPreferences closes this off at the end.
        useFreshPreferences(dir);
        TestServer platform;
        QVERIFY(platform.listen());
        platform.setDefaultReply(server == "drop" ? ScriptedReply::drop() : ScriptedReply::json("{}", 500));
        // For "refuse" the submission goes to an address that takes no connection. The listening
        // server then serves as a witness that no request arrived, hence the expected count of 0.
        const QString host = server == "refuse" ? TestServer::refusingUrl().toString() : platform.baseUrl();
        store(Preferences::kHost, host);
        const QString path = dir.filePath("scan.png");
        QVERIFY(!writeFile(path, 300'000, 's').isEmpty());
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        // The sequence reports plain success or failure as a bool. The reason reaches the user
        // through the alert alone, with the title as first argument and the text as second.
        QVERIFY(!QCoro::waitFor(DraftViewState::submitSequence("d1", "底稿", "statement", {{"scan.png", path}})));
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("提示"));
        QCOMPARE(alerts.at(0).at(1).toString(), alert);
        QCOMPARE(platform.requestsTo("/putfiles").size(), server == "refuse" ? 0 : 1);
        finishPreferences();
    }

    // A platform that stops taking the body: the progress line says it has stalled, and the
    // submission fails when nothing has moved for the receive limit.
    void stalledSubmissionSaysSoAndTimesOut()
    {
        QTemporaryDir dir;
        useFreshPreferences(dir);
        TestServer platform;
        QVERIFY(platform.listen());
        // The server stops reading after 64 KiB. Once the socket buffers are full as well, the
        // client cannot send any more and the upload stands still.
        platform.setReadLimit(64 * 1024);
        store(Preferences::kHost, platform.baseUrl());
        // Far more than the sockets' buffers on both sides hold; not written, only sized.
        const QString path = dir.filePath("scan.png");
        QFile file(path);
        // resize extends the file to 256 MiB behind the real picture at its start, so the test
        // gets a huge upload without producing the data itself.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pictureBytes()) > 0 && file.resize(256ll << 20));
        file.close();
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        // Shared ownership lets the continuation write its flag even if a failed check has already
        // left this function.
        auto ended = std::make_shared<bool>(false);
        // Not awaited, because the progress line has to be observed while the submission is still
        // running.
        DraftViewState::submitSequence("d1", "底稿", "statement", {{"scan.png", path}}).then([ended](bool) { *ended = true; });
        Feedback *feedback = Feedback::instance();
        const auto progressText = [] { return UploadList::instance()->index(0).data(UploadList::ProgressTextRole).toString(); };
        QTRY_VERIFY_WITH_TIMEOUT(!progressText().isEmpty(), 15000);
        // The waits build on one another: first progress appears, then the stalled suffix within
        // four seconds.
        QTRY_VERIFY_WITH_TIMEOUT(progressText().endsWith(QStringLiteral(" · 已停滞")), 4000);
        // Stalling is only a notice at this stage. The submission must still be running and may
        // end only when the receive limit is reached.
        QVERIFY(!*ended);
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 35000);
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(1).toString(), QStringLiteral("提交失败：服务器响应超时"));
        QCOMPARE(feedback->overlay(), Feedback::None);
        QCOMPARE(UploadList::instance()->count(), 0);
        finishPreferences();
    }

    // "取消" on the submission's line stops it at once, mid-body: the connection is closed and
    // the platform never has the whole request; the toast says "已取消上传" and no failure is told.
    void cancelledSubmissionStopsAtOnce()
    {
        QTemporaryDir dir;
        useFreshPreferences(dir);
        TestServer platform;
        QVERIFY(platform.listen());
        platform.setKeepBodies(false);
        // Holds the 64 MiB upload in mid-body, so that there is still something to cancel when
        // cancel is called.
        platform.setReadLimit(256 * 1024);
        store(Preferences::kHost, platform.baseUrl());
        const QString path = dir.filePath("scan.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pictureBytes()) > 0 && file.resize(64ll << 20));
        file.close();
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        // The optional tells "not finished yet" from "finished with false", which a plain bool
        // could not. It is shared because the continuation may outlive this function.
        auto outcome = std::make_shared<std::optional<bool>>();
        DraftViewState::submitSequence("d1", "货币资金底稿", "statement", {{"scan.png", path}}).then([outcome](bool ok) {
            *outcome = ok;
        });
        UploadList *uploads = UploadList::instance();
        // Waiting for a sent count above zero makes sure the cancel hits a running transfer and
        // not one that has yet to start.
        QTRY_VERIFY_WITH_TIMEOUT(uploads->count() == 1 && uploads->index(0).data(UploadList::SentRole).toLongLong() > 0, 15000);
        QCOMPARE(uploads->index(0).data(UploadList::NameRole).toString(), QString("货币资金底稿"));
        uploads->cancel(0);
        QTRY_VERIFY(outcome->has_value());
        // One star reaches the optional and the second its value. A cancelled submission ends as
        // not successful, though no alert is raised for it.
        QVERIFY(!**outcome);
        QCOMPARE(uploads->count(), 0);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QStringLiteral("已取消上传"));
        QCOMPARE(alerts.count(), 0);
        // What was on its way still arrives, then the end of the connection.
        platform.setReadLimit(-1);
        // With the read limit lifted the server can drain what was already in the buffers and
        // reach the closed connection. Only then does it list the request as aborted.
        QTRY_COMPARE_WITH_TIMEOUT(platform.abortedRequests().size(), 1, 15000);
        const RecordedRequest &cut = platform.abortedRequests().constFirst();
        QCOMPARE(cut.path(), QString("/putfiles"));
        // Fewer bytes arrived than the header announced, which proves that the body was cut short
        // and not completed in the background.
        QVERIFY(cut.bodyLength < cut.header("Content-Length").toLongLong());
        // An aborted request is not counted here, so zero means that no complete submission
        // reached the platform.
        QCOMPARE(platform.requestCount(), 0);
        Feedback::instance()->dismissLoading();
        finishPreferences();
    }
};

QTEST_GUILESS_MAIN(TestDraftService)
#include "tst_draftservice.moc"
