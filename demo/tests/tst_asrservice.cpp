// Transcription endpoints of the demo cloud service: task lifecycle, filter, delete,
// authorisation and the uploads it must refuse.

#include "httptestclient.h"
#include "signin.h"
#include "testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Has to equal demo::kMaxUploadFileBytes, or the boundary rows of uploadSizeLimit_data() no longer
// sit on the boundary.
constexpr qint64 kMaxAudioBytes = 100LL * 1024 * 1024;

QByteArray id3Bytes() { return QByteArray("ID3\x04\0\0\0\0\0\0", 10) + QByteArray(200, 'x'); }
} // namespace

// All cases share one server and one data folder. init() runs before every test function and every
// data row, signing in anew and deleting the tasks left over, so the cases can count tasks and
// stored files from zero.
class AsrServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void finishedTaskLinksToItsResult();
    void contentDecidesTheOutcome_data();
    void contentDecidesTheOutcome();
    void stateFilter();
    void deleteThenList();
    void refusesMissingOrBadTokens_data();
    void refusesMissingOrBadTokens();
    void refusesMalformedUploads_data();
    void refusesMalformedUploads();
    void uploadSizeLimit_data();
    void uploadSizeLimit();
    void clientFileNamesStayData();
    void tasksSurviveRestart();

private:
    HttpReply upload(const QByteArray &fileName, const QByteArray &content, const QByteArray &type = "10");
    QJsonArray list(const QString &state = {});
    QJsonObject task(const QString &id);
    QStringList storedAudioFiles() const;
    // The header value is the bare token, with no scheme word in front.
    RawHeaders auth() const { return {{"Authorization", token_.toLatin1()}}; }

    // Longer than the default 300 ms, because several cases must see a task in state 1 before it
    // reaches its final state.
    TestServer server_{1000ms};
    HttpTestClient client_;
    QString token_;
};

void AsrServiceTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

void AsrServiceTest::init()
{
    // Signing in for each case means that no case depends on how long an earlier token stays
    // valid.
    token_ = signIn(client_, server_.baseUrl(), kDemoUser, kDemoPassword);
    QVERIFY(!token_.isEmpty());
    // Each case starts from an empty task list.
    for (const QJsonValue &task : list()) {
        // list() was fetched once before the loop, so the deletions do not disturb the iteration.
        const HttpReply reply = client_.send("DELETE",
                                             server_.url(QStringLiteral("/api/asr/delRec?id="))
                                                 + task.toObject().value(QStringLiteral("id")).toString(),
                                             {}, auth());
        QCOMPARE(reply.status, 200);
    }
}

HttpReply AsrServiceTest::upload(const QByteArray &fileName, const QByteArray &content, const QByteArray &type)
{
    // The type goes out twice, in the address and as a form part, because the service answers 400
    // when either is absent or the two differ.
    return client_.postForm(server_.url(QStringLiteral("/api/asr/upload?type=")) + QString::fromLatin1(type),
                            {FormPart::text("type", type), FormPart::file("file", fileName, content)}, auth());
}

// An empty state asks for tasks in every state.
QJsonArray AsrServiceTest::list(const QString &state)
{
    const HttpReply reply = client_.get(server_.url(QStringLiteral("/api/asr/getListData?state=")) + state, auth());
    if (reply.status != 200)
        qWarning("list answered %d", reply.status);
    return reply.json().value(QStringLiteral("data")).toArray();
}

// Fetches the whole list on each call, so a polling macro around it sees the current state. For an
// unknown id the result is an empty object, whose members compare unequal to any expected number
// or string.
QJsonObject AsrServiceTest::task(const QString &id)
{
    for (const QJsonValue &value : list()) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

// Gives an empty list also when the folder does not exist yet.
QStringList AsrServiceTest::storedAudioFiles() const
{
    return QDir(server_.dataFolder() + QStringLiteral("/asr/files")).entryList(QDir::Files);
}

void AsrServiceTest::finishedTaskLinksToItsResult()
{
    const HttpReply reply = upload("会议<记录>.wav", waveBytes(2));
    QCOMPARE(reply.status, 200);
    const QString id = reply.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    QVERIFY(!id.isEmpty());

    // This snapshot must be taken within the server's processing time, while the task is still in
    // state 1. The states seen in these tests are 1 for running, 0 for done and 2 for failed.
    QJsonObject item = task(id);
    QCOMPARE(item.value(QStringLiteral("state")), QJsonValue(1));
    // Comparing QJsonValues checks the type as well: the member must be present as an empty
    // string, since a missing one would be undefined and fail.
    QCOMPARE(item.value(QStringLiteral("ossNoneWord")), QJsonValue(QString()));
    QCOMPARE(item.value(QStringLiteral("fileName")).toString(), QStringLiteral("会议<记录>.wav"));
    QCOMPARE(item.value(QStringLiteral("language")), QJsonValue(10));
    // Every member the client reads, with the type it requires.
    for (const char *text : {"id", "fileName", "startTime", "ossNoneWord"})
        QVERIFY2(item.value(QLatin1String(text)).isString(), text);
    QVERIFY(QDateTime::fromString(item.value(QStringLiteral("startTime")).toString(), Qt::ISODate).isValid());

    // The macro evaluates its expression again on every try, so each try sends a new list request.
    QTRY_COMPARE_WITH_TIMEOUT(task(id).value(QStringLiteral("state")), QJsonValue(0), 20000);
    // Fetched again because item still holds the values from state 1, where the link is empty.
    const QString resultUrl = task(id).value(QStringLiteral("ossNoneWord")).toString();
    QVERIFY(resultUrl.startsWith(server_.baseUrl() + QLatin1Char('/')));

    // Sent without the Authorization header: the result link has to open on its own.
    const HttpReply result = client_.get(resultUrl);
    QCOMPARE(result.status, 200);
    QVERIFY(result.contentType.startsWith("text/html"));
    // The angle brackets of the uploaded name must arrive escaped, or the page would treat them as
    // markup.
    QVERIFY(result.text().contains(QStringLiteral("会议&lt;记录&gt;.wav")));
    QVERIFY(result.text().contains(QStringLiteral("普通话")));
    // The duration follows from the audio: waveBytes(2) holds 32000 data bytes at 16000 bytes per
    // second, which is 2.0 seconds.
    QVERIFY(result.text().contains(QStringLiteral("2.0 秒")));
}

// Each row pairs a file name with content and the state expected at the end. The first nine start
// with the opening bytes of an audio format and end in 0; the last three carry an audio extension
// over other content, or none, and end in 2.
void AsrServiceTest::contentDecidesTheOutcome_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("finalState");

    QTest::newRow("wav") << QByteArray("a.wav") << waveBytes(1) << 0;
    QTest::newRow("mp3 with ID3 tag") << QByteArray("a.mp3") << id3Bytes() << 0;
    QTest::newRow("mp3 frame") << QByteArray("a.mp3") << QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(300, '\0') << 0;
    QTest::newRow("aac") << QByteArray("a.aac") << QByteArray("\xFF\xF1\x50\x80", 4) + QByteArray(300, '\0') << 0;
    QTest::newRow("flac") << QByteArray("a.flac") << QByteArray("fLaC") + QByteArray(300, '\0') << 0;
    QTest::newRow("ogg") << QByteArray("a.ogg") << QByteArray("OggS") + QByteArray(300, '\0') << 0;
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // of "ftyp" would become part of it. The length of 12 keeps the leading zero bytes.
    QTest::newRow("m4a") << QByteArray("a.m4a") << QByteArray("\0\0\0\x20" "ftypM4A ", 12) + QByteArray(300, '\0') << 0;
    QTest::newRow("amr") << QByteArray("a.amr") << QByteArray("#!AMR\n") + QByteArray(300, '\0') << 0;
    QTest::newRow("wma") << QByteArray("a.wma")
                         << QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)
                                + QByteArray(300, '\0')
                         << 0;
    // The upload itself is still answered 200; the unusable content shows only in the final state.
    QTest::newRow("text named mp3") << QByteArray("notes.mp3") << QByteArray("meeting notes\n") << 2;
    QTest::newRow("picture named wav") << QByteArray("photo.wav") << pngBytes() << 2;
    QTest::newRow("empty file") << QByteArray("empty.wav") << QByteArray() << 2;
}

void AsrServiceTest::contentDecidesTheOutcome()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, finalState);

    const HttpReply reply = upload(fileName, content);
    QCOMPARE(reply.status, 200);
    const QString id = reply.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    // Even content that will fail begins in state 1, so the verdict comes from the processing and
    // not from the upload request.
    QCOMPARE(task(id).value(QStringLiteral("state")), QJsonValue(1));
    QTRY_COMPARE_WITH_TIMEOUT(task(id).value(QStringLiteral("state")), QJsonValue(finalState), 20000);
    // A result link exists exactly when the task succeeded: for state 2 both sides are true, for
    // state 0 both are false.
    QCOMPARE(task(id).value(QStringLiteral("ossNoneWord")).toString().isEmpty(), finalState != 0);
}

void AsrServiceTest::stateFilter()
{
    // The list is newest first by start time, which counts seconds.
    QCOMPARE(upload("done.wav", waveBytes(1)).status, 200);
    // Two uploads within the same second would have equal start times, and their order in the list
    // would not be determined.
    QVERIFY(waitForTheNextSecond());
    QCOMPARE(upload("failed.mp3", "plain text").status, 200);
    // Waits until nothing is running, so that the first two tasks have reached states 0 and 2
    // before the third is added.
    QTRY_COMPARE_WITH_TIMEOUT(list(QStringLiteral("1")).size(), 0, 20000);
    QVERIFY(waitForTheNextSecond());
    // The filters below have to be queried while this task is still in state 1, which the
    // processing time of 1000 ms allows for.
    QCOMPARE(upload("running.wav", waveBytes(1)).status, 200);

    // The names are compared in order, so the unfiltered entry checks the sorting too: newest
    // first.
    const std::pair<QString, QStringList> filters[] = {
        {QString(), {QStringLiteral("running.wav"), QStringLiteral("failed.mp3"), QStringLiteral("done.wav")}},
        {QStringLiteral("0"), {QStringLiteral("done.wav")}},
        {QStringLiteral("1"), {QStringLiteral("running.wav")}},
        {QStringLiteral("2"), {QStringLiteral("failed.mp3")}},
    };
    for (const auto &[state, fileNames] : filters) {
        QStringList names;
        for (const QJsonValue &item : list(state))
            names << item.toObject().value(QStringLiteral("fileName")).toString();
        QCOMPARE(names, fileNames);
    }
    // Only the exact texts used above are states. Even "1.0", numerically equal to a valid one, is
    // refused.
    for (const char *bad : {"3", "-1", "x", "1.0"}) {
        const HttpReply reply = client_.get(
            server_.url(QStringLiteral("/api/asr/getListData?state=")) + QLatin1String(bad), auth());
        QCOMPARE(reply.status, 400);
    }
}

void AsrServiceTest::deleteThenList()
{
    const QString keep = upload("keep.wav", waveBytes(1)).json().value(QStringLiteral("data")).toObject()
                             .value(QStringLiteral("id")).toString();
    const QString drop = upload("drop.wav", waveBytes(1)).json().value(QStringLiteral("data")).toObject()
                             .value(QStringLiteral("id")).toString();
    // One stored file for each upload; the count after the deletion shows that the audio is
    // removed along with its task.
    QCOMPARE(storedAudioFiles().size(), 2);

    // The client sends a JSON content type with its bodiless DELETE.
    const QString deleteUrl = server_.url(QStringLiteral("/api/asr/delRec?id=")) + drop;
    const HttpReply removed = client_.send("DELETE", deleteUrl, {},
                                           auth() + RawHeaders{{"Content-Type", "application/json"}});
    QCOMPARE(removed.status, 200);
    QCOMPARE(list().size(), 1);
    QCOMPARE(list().first().toObject().value(QStringLiteral("id")).toString(), keep);
    QCOMPARE(storedAudioFiles().size(), 1);

    // Deleting the same id again finds nothing and gives 404, while an empty id is a malformed
    // request and gives 400.
    QCOMPARE(client_.send("DELETE", deleteUrl, {}, auth()).status, 404);
    QCOMPARE(client_.send("DELETE", server_.url(QStringLiteral("/api/asr/delRec?id=")), {}, auth()).status, 400);
    // The path exists but not for GET, hence 405 and not 404.
    QCOMPARE(client_.get(deleteUrl, auth()).status, 405);
}

void AsrServiceTest::refusesMissingOrBadTokens_data()
{
    // An empty account sends no header, "unknown" and "expired" select special tokens, and any
    // other value is a login name to sign in with.
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("status");

    QTest::newRow("no token") << QString() << 401;
    QTest::newRow("unknown token") << QStringLiteral("unknown") << 401;
    QTest::newRow("expired token") << QStringLiteral("expired") << 401;
    // The account is recognised but may not use the service, so the status is 403 where the token
    // rows have 401.
    QTest::newRow("disabled account") << kDisabledUser << 403;
}

void AsrServiceTest::refusesMissingOrBadTokens()
{
    QFETCH(QString, account);
    QFETCH(int, status);

    RawHeaders headers;
    if (account == QLatin1String("unknown")) {
        headers = {{"Authorization", QByteArray(64, 'a')}};
    } else if (account == QLatin1String("expired")) {
        // A time to live of one second, then polling until the service itself refuses the token,
        // avoids guessing how long to sleep.
        const QString token = signIn(client_, server_.baseUrl(), kDemoUser, kDemoPassword, 1);
        QVERIFY(waitUntilRefused(client_, server_.baseUrl(), token));
        headers = {{"Authorization", token.toLatin1()}};
    } else if (!account.isEmpty()) {
        headers = {{"Authorization", signIn(client_, server_.baseUrl(), account, kDemoPassword).toLatin1()}};
    }

    // The upload is otherwise well formed, so the token alone decides the status.
    const HttpReply uploaded = client_.postForm(server_.url(QStringLiteral("/api/asr/upload?type=10")),
                                                {FormPart::text("type", "10"),
                                                 FormPart::file("file", "a.wav", waveBytes(1))},
                                                headers);
    QCOMPARE(uploaded.status, status);
    QCOMPARE(uploaded.json().value(QStringLiteral("success")), QJsonValue(false));
    QCOMPARE(client_.get(server_.url(QStringLiteral("/api/asr/getListData?state=")), headers).status, status);
    // There is no task "x", yet the expected status is that of the token check: it has to come
    // before the id is looked up.
    QCOMPARE(client_.send("DELETE", server_.url(QStringLiteral("/api/asr/delRec?id=x")), {}, headers).status, status);
    QVERIFY(storedAudioFiles().isEmpty());
}

// Each row breaks one rule and keeps the rest valid, so a wrong status points to the check
// concerned. The query column is the type given in the address.
void AsrServiceTest::refusesMalformedUploads_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<FormPart>>("parts");
    QTest::addColumn<int>("status");

    const FormPart type = FormPart::text("type", "10");
    const FormPart file = FormPart::file("file", "a.wav", waveBytes(1));
    QTest::newRow("no file part") << QStringLiteral("10") << QList<FormPart>{type} << 400;
    QTest::newRow("no type part") << QStringLiteral("10") << QList<FormPart>{file} << 400;
    QTest::newRow("type differs from the address")
        << QStringLiteral("10") << QList<FormPart>{FormPart::text("type", "20"), file} << 400;
    // Address and form agree on 99 here, so the refusal can only come from the value itself.
    QTest::newRow("unknown language") << QStringLiteral("99")
                                      << QList<FormPart>{FormPart::text("type", "99"), file} << 400;
    QTest::newRow("no type in the address") << QString() << QList<FormPart>{type, file} << 400;
    QTest::newRow("type part twice") << QStringLiteral("10") << QList<FormPart>{type, type, file} << 400;
    QTest::newRow("two files") << QStringLiteral("10") << QList<FormPart>{type, file, file} << 400;
    // A text part of 1000 bytes is refused for its length, with 413, before its value could count
    // as a mismatch.
    QTest::newRow("oversized type part")
        << QStringLiteral("10") << QList<FormPart>{FormPart::text("type", QByteArray(1000, '1')), file} << 413;
}

void AsrServiceTest::refusesMalformedUploads()
{
    QFETCH(QString, query);
    QFETCH(QList<FormPart>, parts);
    QFETCH(int, status);

    // upload() is not used here because it sends a matching type and one file, which these rows
    // need to violate.
    const HttpReply reply =
        client_.postForm(server_.url(QStringLiteral("/api/asr/upload?type=")) + query, parts, auth());
    QCOMPARE(reply.status, status);
    // The error body repeats the HTTP status in its code member, as replyError() writes it.
    QCOMPARE(reply.json().value(QStringLiteral("code")).toInt(), status);
    // A refused upload must leave neither a task nor a stored file behind.
    QVERIFY(list().isEmpty());
    QVERIFY(storedAudioFiles().isEmpty());
}

void AsrServiceTest::uploadSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("status");

    // The rows reach two different limits. The body may be 64 KiB larger than the file limit,
    // 104923136 bytes in total, so one byte more still fits the body and only the file limit
    // refuses it. With 200 KiB more, the file alone is 105062400 bytes and exceeds the body limit.
    QTest::newRow("exactly 100 MiB") << kMaxAudioBytes << 200;
    QTest::newRow("one byte more") << kMaxAudioBytes + 1 << 413;
    QTest::newRow("body over the limit") << kMaxAudioBytes + 200 * 1024 << 413;
}

void AsrServiceTest::uploadSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, status);

    // The first 44 bytes are a WAV header, so the content is recognised as audio; the rest is
    // generated while sending. The device is on the stack, which works because postForm() returns
    // only after waiting for the reply.
    GeneratedDevice audio(size, waveBytes(1).left(44));
    FormPart file = FormPart::file("file", "long.wav", {});
    // With a device set, postForm() streams it and ignores the empty content.
    file.device = &audio;
    const HttpReply reply = client_.postForm(server_.url(QStringLiteral("/api/asr/upload?type=10")),
                                             {FormPart::text("type", "10"), file}, auth());
    QCOMPARE(reply.status, status);
    QCOMPARE(list().size(), status == 200 ? 1 : 0);
    QCOMPARE(storedAudioFiles().size(), status == 200 ? 1 : 0);
}

void AsrServiceTest::clientFileNamesStayData()
{
    // Relative paths with both kinds of separator, an absolute path and a nested one. Each must be
    // accepted and listed unchanged, without ever being used as a path.
    const QByteArray names[] = {"../../escape.wav", "..\\..\\escape.wav", "/tmp/escape.wav", "sub/dir/a.wav"};
    for (const QByteArray &name : names)
        QCOMPARE(upload(name, waveBytes(1)).status, 200);

    QStringList listed;
    for (const QJsonValue &item : list())
        listed << item.toObject().value(QStringLiteral("fileName")).toString();
    // Only membership is checked, since uploads made within one second have no fixed order.
    for (const QByteArray &name : names)
        QVERIFY2(listed.contains(QString::fromLatin1(name)), name.constData());

    // Stored under names the server made, inside its own folder, and nowhere else.
    const QRegularExpression serverName(QStringLiteral("^asr/files/[0-9a-f]{32}$"));
    QStringList stored;
    // Looks through the whole data folder but keeps the audio files only, as other files there do
    // not count here.
    for (const QString &file : server_.dataFiles()) {
        if (file.startsWith(QLatin1String("asr/files/")))
            stored << file;
    }
    QCOMPARE(stored.size(), 4);
    for (const QString &file : stored)
        QVERIFY2(serverName.match(file).hasMatch(), qPrintable(file));
    // The data folder sits inside the temporary folder, so these two paths are the temporary
    // folder itself and the one above it.
    QVERIFY(!QFileInfo::exists(server_.dataFolder() + QStringLiteral("/../escape.wav")));
    QVERIFY(!QFileInfo::exists(server_.dataFolder() + QStringLiteral("/../../escape.wav")));
}

void AsrServiceTest::tasksSurviveRestart()
{
    const QString id = upload("kept.wav", waveBytes(1)).json().value(QStringLiteral("data")).toObject()
                           .value(QStringLiteral("id")).toString();
    // An idle keep-alive connection would otherwise hold up the stop inside restart().
    client_.closeConnections();
    QVERIFY(server_.restart());
    // token_ was issued before the restart, so this request also needs sign-ins to outlast it. The
    // address is built anew on each call because the port may have changed.
    QCOMPARE(task(id).value(QStringLiteral("fileName")).toString(), QStringLiteral("kept.wav"));
    // The restart follows right after the upload, so a task interrupted in state 1 has to be taken
    // up again and finished.
    QTRY_COMPARE_WITH_TIMEOUT(task(id).value(QStringLiteral("state")), QJsonValue(0), 20000);
}

// Runs on a QCoreApplication: the network client needs an event loop but no display.
QTEST_GUILESS_MAIN(AsrServiceTest)
#include "tst_asrservice.moc"
