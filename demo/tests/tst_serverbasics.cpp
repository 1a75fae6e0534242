// What every part of the demo server shares: routing errors, odd requests, the data
// folder, and the command line that the run script relies on.

#include "httptestclient.h"
#include "signin.h"
#include "testserver.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Tests the demo server in three ways: with HTTP requests through client_, with raw bytes on a
// socket, and by running the executable as a separate process. The routing, broken-request and
// seeding tests share the server_ that initTestCase starts. The test that spoils a state file has
// a TestServer of its own, so the shared one keeps working. The command-line tests start their own
// processes and judge them by exit code and output.
class ServerBasicsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unroutedRequests_data();
    void unroutedRequests();
    void survivesBrokenRequests_data();
    void survivesBrokenRequests();
    void seedsAFreshFolder();
    void refusesABrokenStateFile();
    void commandLinePrintsTheBaseAddress();
    void commandLineRefusesBadArguments_data();
    void commandLineRefusesBadArguments();

private:
    TestServer server_;
    HttpTestClient client_;
};

void ServerBasicsTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

void ServerBasicsTest::unroutedRequests_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // The expected "Allow" header: the methods a known path takes, or empty where the path itself
    // is not found.
    QTest::addColumn<QByteArray>("allow");

    QTest::newRow("unknown path") << QByteArray("GET") << QStringLiteral("/api/nothing") << 404 << QByteArray();
    QTest::newRow("unknown path, with a body") << QByteArray("POST") << QStringLiteral("/nothing") << 404 << QByteArray();
    // The sign-in page lives under "/platform" only; the bare path is no alias for it.
    QTest::newRow("platform path without the prefix") << QByteArray("GET") << QStringLiteral("/login") << 404
                                                      << QByteArray();
    // Slashes are not merged, so this does not count as "/platform/login".
    QTest::newRow("doubled slash") << QByteArray("GET") << QStringLiteral("/platform//login") << 404 << QByteArray();
    // A known path with the wrong method gives 405 instead of 404. Paths that take GET list HEAD
    // too, as the next row shows.
    QTest::newRow("GET on sign-in") << QByteArray("GET") << QStringLiteral("/api/client-info/generateAccessToken")
                                    << 405 << QByteArray("POST");
    QTest::newRow("POST on the task list") << QByteArray("POST") << QStringLiteral("/api/asr/getListData") << 405
                                           << QByteArray("GET, HEAD");
    QTest::newRow("PUT on delete") << QByteArray("PUT") << QStringLiteral("/api/asr/delRec") << 405
                                   << QByteArray("DELETE");
    QTest::newRow("DELETE on the manifest") << QByteArray("DELETE") << QStringLiteral("/site/assets/version.json")
                                            << 405 << QByteArray("GET, HEAD");
    QTest::newRow("GET on putfiles") << QByteArray("GET") << QStringLiteral("/platform/putfiles") << 405
                                     << QByteArray("POST");
    QTest::newRow("unknown result document") << QByteArray("GET")
                                             << QStringLiteral("/api/asr/result/0123456789abcdef0123456789abcdef")
                                             << 404 << QByteArray();
}

void ServerBasicsTest::unroutedRequests()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, allow);

    // A GET goes out without a body; the other methods carry "{}", so errors are also tried on
    // requests that have a body to read.
    const HttpReply reply = client_.send(verb, server_.url(path), verb == "GET" ? QByteArray() : QByteArray("{}"));
    QCOMPARE(reply.status, status);
    QVERIFY(reply.contentType.startsWith("application/json"));
    // Compared as a JSON value because toBool() would turn a missing "success" into false and hide
    // its absence.
    QCOMPARE(reply.json().value(QStringLiteral("success")), QJsonValue(false));
    QCOMPARE(reply.json().value(QStringLiteral("code")).toInt(), status);
    QCOMPARE(reply.header("Allow"), allow);
}

void ServerBasicsTest::survivesBrokenRequests_data()
{
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n");
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty. Four noise bytes and two line ends make 8.
    QTest::newRow("binary noise") << QByteArray("\x00\xFF\x10\x80\r\n\r\n", 8);
    QTest::newRow("unknown method") << QByteArray("BREW /site/orvane HTTP/1.1\r\nHost: x\r\n\r\n");
    QTest::newRow("huge header") << QByteArray("GET / HTTP/1.1\r\nX-Big: ") + QByteArray(20000, 'a') + "\r\n\r\n";
    QTest::newRow("huge address") << QByteArray("GET /") + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n";
    // No blank line ends the headers, so the server is still waiting for more when the socket
    // closes.
    QTest::newRow("cut off in the headers") << QByteArray("POST /api/asr/upload?type=10 HTTP/1.1\r\nHost: x\r\nConte");
    // Only the 5 bytes of "--b" and its line end follow, so 995 of the promised 1000 are missing.
    QTest::newRow("body promised, never sent")
        << QByteArray("POST /platform/putfiles HTTP/1.1\r\nHost: x\r\n"
                      "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 1000\r\n\r\n--b\r\n");
    // The length matches the 4 bytes sent, which leaves the missing boundary as the only thing
    // wrong with the form.
    QTest::newRow("form without boundary")
        << QByteArray("POST /platform/putfiles HTTP/1.1\r\nHost: x\r\n"
                      "Content-Type: multipart/form-data\r\nContent-Length: 4\r\n\r\nabcd");
    // This length does not fit in 32 bits, and the answer cannot depend on the body arriving.
    QTest::newRow("length over the limit, body never sent")
        << QByteArray("POST /api/asr/upload?type=10 HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999999\r\n\r\n");
    // Chunk sizes are hexadecimal, so "zz" is not one.
    QTest::newRow("bad chunk")
        << QByteArray("POST /api/client-info/generateAccessToken HTTP/1.1\r\nHost: x\r\n"
                      "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n");
}

void ServerBasicsTest::survivesBrokenRequests()
{
    QFETCH(QByteArray, request);

    // A bare socket sends the bytes exactly as written, which an HTTP client that builds its own
    // requests would not do.
    QTcpSocket socket;
    const QUrl base(server_.baseUrl());
    socket.connectToHost(base.host(), quint16(base.port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    QVERIFY(socket.waitForBytesWritten(5000));
    // Whatever comes back (an error status, or nothing), the server goes on serving.
    if (socket.waitForReadyRead(300)) {
        // Silence within 300 ms is accepted, but an answer must be a 4xx: a success or a 5xx fails
        // the row. The start of the reply is enough to tell.
        const QByteArray answer = socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 4"), answer.left(40).constData());
    }
    // Drops the connection at once, so the rows with unfinished requests also test a peer that
    // vanishes halfway.
    socket.abort();

    const HttpReply reply = client_.get(server_.url(QStringLiteral("/site/assets/version.json")));
    QCOMPARE(reply.status, 200);
}

void ServerBasicsTest::seedsAFreshFolder()
{
    const QStringList files = server_.dataFiles();
    // Further files are allowed; these are the ones that must exist.
    for (const char *expected : {"cloud/accounts.json", "platform/accounts.json", "platform/projects.json",
                                 "platform/evidence/receipt-demo.png", "site/versions.json"})
        QVERIFY2(files.contains(QLatin1String(expected)), expected);

    // Account files keep password hashes only.
    for (const char *accounts : {"cloud/accounts.json", "platform/accounts.json"}) {
        QFile file(server_.dataFolder() + QLatin1Char('/') + QLatin1String(accounts));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The hash prefix shows that accounts were really written; an empty file would pass the
        // two password checks below.
        QVERIFY(content.contains("pbkdf2-sha256$"));
        QVERIFY(!content.contains(kDemoPassword.toUtf8()));
        QVERIFY(!content.contains(kPlatformPassword.toUtf8()));
    }
}

void ServerBasicsTest::refusesABrokenStateFile()
{
    // The first start seeds the folder, so that there is a valid file to spoil. The server is
    // stopped before the overwrite, and the second start has to read the broken text.
    TestServer broken;
    QVERIFY(broken.start());
    broken.stop();
    QFile accounts(broken.dataFolder() + QStringLiteral("/cloud/accounts.json"));
    QVERIFY(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    accounts.write("{ not json");
    accounts.close();
    QVERIFY(!broken.start());
    // The message has to name the file, so that whoever runs the server knows which one to repair.
    QVERIFY2(broken.errorString().contains(QStringLiteral("accounts.json")), qPrintable(broken.errorString()));
}

// A start seeds its data folder and hashes the demo accounts first: under the sanitizers on a
// busy machine that has taken over ten seconds.
constexpr int kProcessLimitMs = 60000;

void ServerBasicsTest::commandLinePrintsTheBaseAddress()
{
    // The folder "d" inside it does not exist yet, so the process must create it.
    QTemporaryDir dir;
    QProcess process;
    // Port 0 asks the system for a free port, which the test can learn only from the printed line.
    process.start(QStringLiteral(TALLYRA_DEMO_EXECUTABLE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dir.filePath(QStringLiteral("d"))});
    QVERIFY(process.waitForStarted());
    // Waits for a whole line, since output may arrive in pieces and half an address would be read
    // otherwise.
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), kProcessLimitMs);
    const QString base = QString::fromUtf8(process.readLine()).trimmed();
    // The anchors allow nothing else on the line, and the port cannot start with 0, so echoing the
    // requested "0" fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[1-9][0-9]*$")).match(base).hasMatch(),
             qPrintable(base));
    QCOMPARE(client_.get(base + QStringLiteral("/site/assets/version.json")).status, 200);
    const QString token = signIn(client_, base, kDemoUser, kDemoPassword);
    QVERIFY(!token.isEmpty());
    client_.closeConnections();

    // A second instance on the same port fails plainly.
    QProcess second;
    // It gets a data folder of its own, so the port is all the two instances compete for.
    second.start(QStringLiteral(TALLYRA_DEMO_EXECUTABLE),
                 {QStringLiteral("--port"), QString::number(QUrl(base).port()), QStringLiteral("--data"),
                  dir.filePath(QStringLiteral("d2"))});
    QVERIFY(second.waitForFinished(kProcessLimitMs));
    // 1 stands for a failure while starting; bad arguments give 2, as the last test checks.
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("cannot listen"));

    process.terminate();
    QVERIFY(process.waitForFinished(kProcessLimitMs));
    // On Unix, terminate() sends SIGTERM. A process killed by the signal would report CrashExit,
    // so this shows that the server catches it and shuts down in order.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Nothing secret went to the output.
    const QByteArray output = process.readAll() + process.readAllStandardError();
    // readLine() has already taken the first line, which was matched in full above; this covers
    // everything printed after it.
    QVERIFY(!output.contains(token.toLatin1()));
    QVERIFY(!output.contains(kDemoPassword.toUtf8()));
}

void ServerBasicsTest::commandLineRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no port") << QStringList{QStringLiteral("--data"), QStringLiteral("x")};
    QTest::newRow("no data folder") << QStringList{QStringLiteral("--port"), QStringLiteral("0")};
    // Ports end at 65535. Cut to 16 bits, 70000 would become 4464 and look valid.
    QTest::newRow("port out of range") << QStringList{QStringLiteral("--port"), QStringLiteral("70000"),
                                                      QStringLiteral("--data"), QStringLiteral("x")};
    // Qt's number conversion gives 0 for text like this, and 0 is a valid port here, so the failed
    // conversion itself must be noticed.
    QTest::newRow("port not a number") << QStringList{QStringLiteral("--port"), QStringLiteral("http"),
                                                      QStringLiteral("--data"), QStringLiteral("x")};
}

void ServerBasicsTest::commandLineRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(QStringLiteral(TALLYRA_DEMO_EXECUTABLE), arguments);
    // A server that accepted the arguments would keep running and fail here by timeout.
    QVERIFY(process.waitForFinished(kProcessLimitMs));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("usage"));
}

// QProcess and the sockets need the QCoreApplication that this main creates.
QTEST_GUILESS_MAIN(ServerBasicsTest)
#include "tst_serverbasics.moc"
