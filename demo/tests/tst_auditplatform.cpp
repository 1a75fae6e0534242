// The demo audit platform: account check, project list and fact submission.

#include "httptestclient.h"
#include "signin.h"
#include "testserver.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <QUrl>

namespace {
// Every request of this file goes to login, getlist or putfiles under this prefix.
const QString kPrefix = QStringLiteral("/platform");
const QString kDraftId = QStringLiteral("BY-2024-007-D02"); // seeded without evidence

// Percent-encodes both values, so a character such as & or = inside a password cannot split the
// pair. The result starts with the question mark and is appended directly to an endpoint URL.
QString query(const QString &user, const QString &password)
{
    return QStringLiteral("?username=") + QString::fromLatin1(QUrl::toPercentEncoding(user))
        + QStringLiteral("&password=") + QString::fromLatin1(QUrl::toPercentEncoding(password));
}

// Takes a picture either as a data URI or as bare Base64 and returns the decoded bytes.
QByteArray pictureBytes(const QString &img)
{
    const qsizetype marker = img.indexOf(QStringLiteral(";base64,"));
    // The 8 is the length of ";base64,". In "data:image/png;base64,iVBO" the marker is at 14, so
    // the payload starts at 22.
    const QString payload = img.startsWith(QLatin1String("data:image")) ? img.mid(marker + 8) : img;
    // With this option an illegal character gives an empty array instead of being skipped, so
    // damaged Base64 fails the checks of the callers.
    return QByteArray::fromBase64(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

// The client marks non-ASCII text parts this way.
FormPart utf8Text(const QByteArray &name, const QString &value)
{
    FormPart part = FormPart::text(name, value.toUtf8());
    // The statements are Chinese text sent as raw UTF-8 bytes, so the part names its charset and
    // declares that the bytes are not transfer-encoded.
    part.extraHeaders = {{"content-type", "text/plain; charset=utf-8"},
                         {"content-transfer-encoding", "binary"}};
    return part;
}
} // namespace

// Runs all tests against one server and one client, and reads results back through the project
// list rather than from the reply to a submission alone. Qt Test calls the private slots in the
// order they are declared, and accepted submissions stay in the server's data for the tests that
// follow. For that reason the submission tests first read the current state and compare with it,
// instead of relying on the seeded content.
class AuditPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void login_data();
    void login();
    void projectList();
    void submissionShowsInTheNextList();
    void submissionWithoutPictures();
    void refusesBadSubmissions_data();
    void refusesBadSubmissions();

private:
    QJsonArray projects(int *status = nullptr);
    QJsonObject draft(const QString &id);
    QStringList evidenceFiles() const;
    HttpReply submit(const QList<FormPart> &extra, const QString &draftId = kDraftId,
                     const QString &statement = QStringLiteral("事实"));

    TestServer server_;
    HttpTestClient client_;
};

// Qt Test runs this before the other tests and skips them if it fails, so none of them has to
// check that the server is up.
void AuditPlatformTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

// Fetches the list anew on each call, so the caller sees what the server holds now. A reply
// without a data array reads as an empty array; pass status to tell a refusal from an empty list.
QJsonArray AuditPlatformTest::projects(int *status)
{
    const HttpReply reply =
        client_.get(server_.url(kPrefix + QStringLiteral("/getlist")) + query(kPlatformUser, kPlatformPassword));
    if (status)
        *status = reply.status;
    return reply.json().value(QStringLiteral("data")).toArray();
}

// Searches the drafts of each project and returns the first with this id. An unknown id gives an
// empty object, whose members then read as empty strings and arrays.
QJsonObject AuditPlatformTest::draft(const QString &id)
{
    for (const QJsonValue &project : projects())
        for (const QJsonValue &value : project.toObject().value(QStringLiteral("drafts")).toArray())
            if (value.toObject().value(QStringLiteral("draftid")).toString() == id)
                return value.toObject();
    return {};
}

// Lists the names of the stored pictures straight from disk, which shows files that no draft
// refers to. QDir sorts by name unless told otherwise, so two lists can be compared directly.
QStringList AuditPlatformTest::evidenceFiles() const
{
    return QDir(server_.dataFolder() + QStringLiteral("/platform/evidence")).entryList(QDir::Files);
}

// Sends the four text parts of a valid submission and then the extra parts, in that order. Tests
// that need a text part missing or wrong build their own list instead.
HttpReply AuditPlatformTest::submit(const QList<FormPart> &extra, const QString &draftId, const QString &statement)
{
    QList<FormPart> parts{FormPart::text("username", kPlatformUser.toUtf8()),
                          FormPart::text("password", kPlatformPassword.toUtf8()),
                          FormPart::text("draftid", draftId.toUtf8()), utf8Text("factstatement", statement)};
    return client_.postForm(server_.url(kPrefix + QStringLiteral("/putfiles")), parts + extra);
}

// The first column holds the whole query string, so a row can also leave parameters out. An empty
// msg marks a row whose message text is not fixed.
void AuditPlatformTest::login_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("msg");

    QTest::newRow("demo account") << query(kPlatformUser, kPlatformPassword) << 200 << QStringLiteral("login success");
    // Differs from the accepted password in its last character only.
    QTest::newRow("wrong password") << query(kPlatformUser, QStringLiteral("audit124")) << 401 << QString();
    QTest::newRow("password in other case") << query(kPlatformUser, QStringLiteral("AUDIT123")) << 401 << QString();
    QTest::newRow("unknown account") << query(QStringLiteral("nobody"), kPlatformPassword) << 401 << QString();
    // This account belongs to the cloud service; the audit platform keeps its own accounts and
    // must not accept it.
    QTest::newRow("cloud account") << query(kDemoUser, kDemoPassword) << 401 << QString();
    // A missing parameter is a malformed request and gives 400, while wrong values give 401.
    QTest::newRow("no password") << QStringLiteral("?username=auditor") << 400 << QString();
    QTest::newRow("no query") << QString() << 400 << QString();
}

void AuditPlatformTest::login()
{
    // Inside this method the fetched string hides the helper function of the same name.
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, msg);

    const HttpReply reply = client_.get(server_.url(kPrefix + QStringLiteral("/login")) + query);
    QCOMPARE(reply.status, status);
    QVERIFY(reply.contentType.startsWith("application/json"));
    // Refused rows leave the wording open and only rule out the success message.
    if (!msg.isEmpty())
        QCOMPARE(reply.json().value(QStringLiteral("msg")).toString(), msg);
    else
        QVERIFY(reply.json().value(QStringLiteral("msg")).toString() != QLatin1String("login success"));
    // The list must judge the same credentials exactly as the login does, including 400 for
    // missing ones.
    const HttpReply list = client_.get(server_.url(kPrefix + QStringLiteral("/getlist")) + query);
    QCOMPARE(list.status, status);
}

void AuditPlatformTest::projectList()
{
    int status = 0;
    const QJsonArray list = projects(&status);
    QCOMPARE(status, 200);
    QVERIFY(list.size() >= 3);

    // These flags gather over the whole list which variants occur. A single project need not show
    // them all, so they are checked after the loops.
    bool emptyProject = false;
    bool bareBase64 = false;
    bool dataUri = false;
    for (const QJsonValue &projectValue : list) {
        const QJsonObject project = projectValue.toObject();
        QVERIFY(project.value(QStringLiteral("projectid")).isString());
        QVERIFY(project.value(QStringLiteral("projectname")).isString());
        QVERIFY(project.value(QStringLiteral("drafts")).isArray());
        const QJsonArray drafts = project.value(QStringLiteral("drafts")).toArray();
        emptyProject |= drafts.isEmpty();
        for (const QJsonValue &draftValue : drafts) {
            const QJsonObject draft = draftValue.toObject();
            // An absent member is undefined and fails isString too. The member name is the failure
            // message, so a failing run tells which one is wrong.
            for (const char *member : {"draftid", "draftname", "draftstatus", "draftnumber", "audititem",
                                       "auditedunit", "writername", "writedate", "factstatement"})
                QVERIFY2(draft.value(QLatin1String(member)).isString(), member);
            // Evidence is optional: without the member the array is empty and the loop does not
            // run.
            for (const QJsonValue &evidenceValue : draft.value(QStringLiteral("draftevidences")).toArray()) {
                const QJsonObject evidence = evidenceValue.toObject();
                QVERIFY(evidence.value(QStringLiteral("name")).isString());
                const QString img = evidence.value(QStringLiteral("img")).toString();
                const QByteArray bytes = pictureBytes(img);
                // Looks at the decoded bytes for the PNG or JPEG signature, so the picture type is
                // judged by content and not by its name.
                QVERIFY2(bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8\xFF"),
                         qPrintable(evidence.value(QStringLiteral("name")).toString()));
                if (img.startsWith(QLatin1String("data:image/")))
                    dataUri = true;
                else
                    bareBase64 = true;
            }
        }
    }
    QVERIFY(emptyProject);
    QVERIFY(bareBase64);
    QVERIFY(dataUri);
}

// Submits a statement with two pictures, reads both back through the list and repeats the main
// checks after a restart.
void AuditPlatformTest::submissionShowsInTheNextList()
{
    // The count before the submission fixes where the new pictures must appear: with 0 before,
    // they sit at 0 and 1 and the list has 2.
    const QJsonArray before = draft(kDraftId).value(QStringLiteral("draftevidences")).toArray();
    const QString statement = QStringLiteral("经现场核查，档案室缺少2022年度合同原件。\n第二行：已拍照留存。");
    const QByteArray first = pngBytes(300);
    // Only the first four bytes look like a JPEG; the rest is filler. The length is given because
    // the bytes are not meant as text.
    const QByteArray second = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(500, 'j');
    // Two pictures of the same name from different folders, one named to climb out.
    const HttpReply reply = submit({FormPart::file("现场.png", "现场.png", first),
                                    FormPart::file("../../现场.png", "../../现场.png", second)},
                                   kDraftId, statement);
    QCOMPARE(reply.status, 200);

    const QJsonObject after = draft(kDraftId);
    QCOMPARE(after.value(QStringLiteral("factstatement")).toString(), statement);
    const QJsonArray evidence = after.value(QStringLiteral("draftevidences")).toArray();
    QCOMPARE(evidence.size(), before.size() + 2);
    const QJsonObject added1 = evidence.at(before.size()).toObject();
    const QJsonObject added2 = evidence.at(before.size() + 1).toObject();
    QCOMPARE(added1.value(QStringLiteral("name")).toString(), QStringLiteral("现场.png"));
    // The submitted name comes back unchanged, path steps included. It is kept as data, and the
    // checks below make sure it does not become a file name on disk.
    QCOMPARE(added2.value(QStringLiteral("name")).toString(), QStringLiteral("../../现场.png"));
    QVERIFY(added1.value(QStringLiteral("img")).toString().startsWith(QLatin1String("data:image/png;base64,")));
    // The name ends in .png but the bytes start like a JPEG, so the media type has to come from
    // the content.
    QVERIFY(added2.value(QStringLiteral("img")).toString().startsWith(QLatin1String("data:image/jpeg;base64,")));
    QCOMPARE(pictureBytes(added1.value(QStringLiteral("img")).toString()), first);
    QCOMPARE(pictureBytes(added2.value(QStringLiteral("img")).toString()), second);

    // Nothing was written outside the data folder, and it survives a restart.
    for (const QString &file : server_.dataFiles())
        QVERIFY2(!file.contains(QStringLiteral("现场")), qPrintable(file));
    // Counted from the evidence folder, the two steps up lead to the data folder itself; this
    // looks one level above it.
    QVERIFY(!QFileInfo::exists(server_.dataFolder() + QStringLiteral("/../现场.png")));
    // The open connections belong to the server run that ends here, so they are closed before the
    // restart.
    client_.closeConnections();
    QVERIFY(server_.restart());
    QCOMPARE(draft(kDraftId).value(QStringLiteral("factstatement")).toString(), statement);
    QCOMPARE(draft(kDraftId).value(QStringLiteral("draftevidences")).toArray().size(), before.size() + 2);
}

// Uses another draft than the test before. An empty statement replaces the old one, and sending no
// pictures leaves the existing ones in place.
void AuditPlatformTest::submissionWithoutPictures()
{
    const int pictures = draft(QStringLiteral("QH-2024-001-D01")).value(QStringLiteral("draftevidences")).toArray().size();
    // The statement part is present but empty, which is accepted. Leaving the part out gives 400,
    // as a row of refusesBadSubmissions shows.
    QCOMPARE(submit({}, QStringLiteral("QH-2024-001-D01"), QString()).status, 200);
    const QJsonObject after = draft(QStringLiteral("QH-2024-001-D01"));
    QCOMPARE(after.value(QStringLiteral("factstatement")).toString(), QString());
    QCOMPARE(after.value(QStringLiteral("draftevidences")).toArray().size(), pictures);
}

// Rows drop or replace one of the valid parts below, so the expected status can be put down to
// that one change. The oversized row also goes without a picture.
void AuditPlatformTest::refusesBadSubmissions_data()
{
    QTest::addColumn<QList<FormPart>>("parts");
    QTest::addColumn<int>("status");

    const FormPart user = FormPart::text("username", kPlatformUser.toUtf8());
    const FormPart password = FormPart::text("password", kPlatformPassword.toUtf8());
    const FormPart draftId = FormPart::text("draftid", kDraftId.toUtf8());
    const FormPart fact = utf8Text("factstatement", QStringLiteral("不应保存"));
    const FormPart picture = FormPart::file("a.png", "a.png", pngBytes());

    QTest::newRow("no draftid") << QList<FormPart>{user, password, fact, picture} << 400;
    QTest::newRow("no factstatement") << QList<FormPart>{user, password, draftId, picture} << 400;
    QTest::newRow("no username") << QList<FormPart>{password, draftId, fact, picture} << 400;
    QTest::newRow("wrong password")
        << QList<FormPart>{user, FormPart::text("password", "x"), draftId, fact, picture} << 401;
    QTest::newRow("unknown working paper")
        << QList<FormPart>{user, password, FormPart::text("draftid", "NO-SUCH"), fact, picture} << 404;
    // The file name claims a PNG, but the content decides and the whole submission is refused.
    QTest::newRow("file that is not a picture")
        << QList<FormPart>{user, password, draftId, fact, FormPart::file("a.png", "a.png", "not a picture")} << 400;
    QTest::newRow("part without a name")
        << QList<FormPart>{user, password, draftId, fact, FormPart::file("", "a.png", pngBytes())} << 400;
    // The statement has 1100 * 1024 = 1,126,400 bytes, a little over 1 MiB, and is refused for its
    // size with 413 instead of 400.
    QTest::newRow("oversized statement")
        << QList<FormPart>{user, password, draftId, FormPart::text("factstatement", QByteArray(1100 * 1024, 'x'))}
        << 413;
}

// Takes a snapshot of the draft and of the evidence folder, sends the bad parts and expects both
// to be unchanged.
void AuditPlatformTest::refusesBadSubmissions()
{
    QFETCH(QList<FormPart>, parts);
    QFETCH(int, status);

    const QJsonObject before = draft(kDraftId);
    // A picture could be written before the refusal and stay behind without being listed in the
    // draft, so the folder is compared as well.
    const QStringList filesBefore = evidenceFiles();
    const HttpReply reply = client_.postForm(server_.url(kPrefix + QStringLiteral("/putfiles")), parts);
    QCOMPARE(reply.status, status);
    // The JSON body repeats the HTTP status in its code member.
    QCOMPARE(reply.json().value(QStringLiteral("code")).toInt(), status);
    QCOMPARE(draft(kDraftId), before);
    QCOMPARE(evidenceFiles(), filesBefore);
}

// Needs no GUI, so the test also runs without a display. The .moc include below is required
// because a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(AuditPlatformTest)
#include "tst_auditplatform.moc"
