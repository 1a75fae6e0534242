// The demo download site: version manifest, transfer page and the simple pages.

#include "httptestclient.h"
#include "testserver.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

// Checks what the demo server answers under "/site" by sending it real HTTP requests. initTestCase
// starts server_ once, and Qt Test then runs the other slots in declaration order against that one
// server and its data folder. A slot ending in _data supplies the rows for the slot it is named
// after. Changes on disk outlive a single test, so manifestFollowsTheDataFile comes after the
// check of the shipped manifest and ends by putting the seed file back.
class MakerSiteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionManifest();
    void manifestFollowsTheDataFile();
    void transferPage_data();
    void transferPage();
    void simplePages_data();
    void simplePages();

private:
    // Members are destroyed in reverse order, so client_ goes before the server it talks to.
    TestServer server_;
    HttpTestClient client_;
};

void MakerSiteTest::initTestCase()
{
    // A failure here makes Qt Test skip the remaining slots, which could not work without a
    // server.
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

void MakerSiteTest::versionManifest()
{
    const HttpReply reply = client_.get(server_.url(QStringLiteral("/site/assets/version.json")));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.contentType.startsWith("application/json"));
    const QJsonObject manifest = reply.json();
    for (const char *platform : {"Windows", "macOS", "Android"}) {
        const QJsonObject entry = manifest.value(QLatin1String(platform)).toObject();
        const QJsonValue version = entry.value(QStringLiteral("version"));
        // JSON numbers are doubles, and toInt() gives 0 for one with a fraction: 116.5 would
        // compare with 0 and fail. The text "116" already fails isDouble().
        QVERIFY2(version.isDouble() && version.toDouble() == version.toInt(), platform);
        QVERIFY2(entry.value(QStringLiteral("downloadurl")).toString().startsWith(server_.baseUrl() + QLatin1Char('/')),
                 platform);
        QVERIFY2(entry.value(QStringLiteral("history")).isString(), platform);
        // The link has to lead somewhere, so it is fetched as well as compared.
        QCOMPARE(client_.get(entry.value(QStringLiteral("downloadurl")).toString()).status, 200);
    }
    // A Linux client consults "Android"; the shipped data offers it an update over build 116.
    QCOMPARE(manifest.value(QStringLiteral("Android")).toObject().value(QStringLiteral("version")).toInt(), 117);
    QCOMPARE(manifest.value(QStringLiteral("Windows")).toObject().value(QStringLiteral("version")).toInt(), 116);
}

void MakerSiteTest::manifestFollowsTheDataFile()
{
    const QString path = server_.dataFolder() + QStringLiteral("/site/versions.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only Windows is written, so a later "Android" entry could come only from the seed data.
    file.write(R"({"Windows": {"version": 120, "downloadurl": "https://example.invalid/w", "history": "x"}})");
    // QFile buffers its writes; closing puts the text on disk before the running server is asked
    // for it.
    file.close();
    const QJsonObject manifest = client_.get(server_.url(QStringLiteral("/site/assets/version.json"))).json();
    QCOMPARE(manifest.value(QStringLiteral("Windows")).toObject().value(QStringLiteral("version")).toInt(), 120);
    QCOMPARE(manifest.value(QStringLiteral("Windows")).toObject().value(QStringLiteral("downloadurl")).toString(),
             QStringLiteral("https://example.invalid/w"));

    // An edited file is never overwritten by the seed data on the next start.
    client_.closeConnections();
    QVERIFY(server_.restart());
    const QJsonObject again = client_.get(server_.url(QStringLiteral("/site/assets/version.json"))).json();
    QCOMPARE(again.value(QStringLiteral("Windows")).toObject().value(QStringLiteral("version")).toInt(), 120);
    QVERIFY(!again.contains(QStringLiteral("Android")));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Unparsable text must give a 500, not the build 120 data served a moment ago.
    file.write("{ broken");
    file.close();
    QCOMPARE(client_.get(server_.url(QStringLiteral("/site/assets/version.json"))).status, 500);
    // The file has to be gone before the restart, because an existing one is kept, as build 120
    // was above.
    QVERIFY(file.remove());
    client_.closeConnections();
    QVERIFY(server_.restart()); // seeds the shipped file again
}

void MakerSiteTest::transferPage_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("status");
    // "shown" is the destination as it appears in the page's HTML, after escaping.
    QTest::addColumn<QString>("shown");

    // The "#" must travel as %23; left bare, it would start the fragment of the request's own
    // address and not reach the server.
    QTest::newRow("partner page with fragment")
        << QStringLiteral("http://127.0.0.1:1/site/dovrelle/#/confirm") << 200
        << QStringLiteral("http://127.0.0.1:1/site/dovrelle/#/confirm");
    QTest::newRow("https with query") << QStringLiteral("https://example.com/a?b=1&c=2") << 200
                                      << QStringLiteral("https://example.com/a?b=1&amp;c=2");
    // Unescaped, the quote and ">" would end the href attribute and let the script tag in. The
    // page may repeat the address only as text.
    QTest::newRow("markup in the address") << QStringLiteral("https://example.com/\"><script>x</script>") << 400
                                           << QStringLiteral("&quot;&gt;&lt;script&gt;");
    QTest::newRow("script address") << QStringLiteral("javascript:alert(1)") << 400
                                    << QStringLiteral("javascript:alert(1)");
    // Every text contains the empty string, so for this row the status and the missing link are
    // what count.
    QTest::newRow("no destination") << QString() << 400 << QString();
}

void MakerSiteTest::transferPage()
{
    QFETCH(QString, destination);
    QFETCH(int, status);
    QFETCH(QString, shown);

    // Encoded as one URI component, the way the client builds the address.
    const HttpReply reply = client_.get(server_.url(QStringLiteral("/site/transfer.html?to="))
                                        + QString::fromLatin1(QUrl::toPercentEncoding(destination, "!~*'()")));
    QCOMPARE(reply.status, status);
    QVERIFY(reply.contentType.startsWith("text/html"));
    QVERIFY2(reply.text().contains(shown), qPrintable(reply.text()));
    QVERIFY(!reply.text().contains(QStringLiteral("<script>")));
    // Works both ways: an accepted destination must be a link, and a refused one must not be.
    QCOMPARE(reply.text().contains(QStringLiteral("<a href=\"")), status == 200);
}

void MakerSiteTest::simplePages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");

    QTest::newRow("maker site") << QStringLiteral("/site/orvane") << QStringLiteral("Orvane");
    QTest::newRow("partner page") << QStringLiteral("/site/dovrelle/") << QStringLiteral("Dovrelle");
    QTest::newRow("mini-program") << QStringLiteral("/site/microprogram") << QStringLiteral("Tallyra小程序");
    // The comparison is case-sensitive, so a page with only "Android" would fail.
    QTest::newRow("download") << QStringLiteral("/site/download/android") << QStringLiteral("android");
    QTest::newRow("index") << QStringLiteral("/") << QStringLiteral("/platform");
}

void MakerSiteTest::simplePages()
{
    QFETCH(QString, path);
    QFETCH(QString, text);

    const HttpReply reply = client_.get(server_.url(path));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.contentType.startsWith("text/html"));
    QVERIFY(reply.text().contains(text));
}

// Gives the test a QCoreApplication without a GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(MakerSiteTest)
#include "tst_makersite.moc"
