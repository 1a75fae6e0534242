/*
 * Checks how a search reply becomes a DocResult and what the client puts on the wire to get one.
 * The convert tests hand parsed JSON, or a plain string, straight to _convert with no network. The
 * request and reply tests start a TestServer, point a LegalSearchService at it through baseUrl,
 * and drive the coroutine to its end with QCoro::waitFor before comparing. Each table row builds
 * its own server and DioUtil, so no request count or scripted reply carries over to the next.
 */
#include "dioutil.h"
#include "docreader.h"
#include "lawapi.h"
#include "testserver.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace LegalSearch;

namespace {

// All four arguments are QStrings, so a swapped pair still compiles; the order is title, content,
// time, unit.
DocItem doc(const QString &title, const QString &content, const QString &time, const QString &unit)
{
    // Designated initialisers must follow the order in which DocItem declares its members.
    return DocItem {.title = title, .content = content, .time = time, .unit = unit};
}

// JSON written with single quotes, to keep the tables readable.
QByteArray q(const char *json)
{
    // Every single quote is replaced, so a test text cannot hold an apostrophe. A quote inside a
    // JSON string is written \\' in the source: it arrives here as \', leaves as \" and parses to
    // a plain double quote.
    return QByteArray(json).replace('\'', '"');
}

QJsonValue parse(const QByteArray &json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // QVERIFY cannot be used in a function that returns a value, so a malformed table entry ends
    // the whole run instead of failing one row.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

} // namespace

class TestLegalSearchClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows separate three outcomes. A bad entry cuts the list but keeps the total, a total or
    // list of the wrong type loses both, and a missing or null time or content becomes "N/A" while
    // a missing unit becomes an empty string.
    void convert_data()
    {
        // Qt Test checks the streamed types against the columns at run time, hence the explicit
        // QByteArray and qint64 conversions in the rows.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<DocItem>>("items");

        QTest::newRow("tags removed from title and unit, content untouched") << QByteArray(
            q("{'result':{'total':7,'result':[{'docName':'  <em>审计</em>法 ',"
              "                 'docContent':' <p style=\\'x\\'>正文</p> ','time':'2006-02-28','unit':' <b>财政部</b> "
              "'}]}}")) << qint64(7) << QList<DocItem> {doc("审计法", " <p style=\"x\">正文</p> ", "2006-02-28", "财政部")};
        // In 'a < b <i>c</i>' the first tag is "< b <i>", which leaves "a c</i>"; removing "</i>"
        // then gives "a c". The unit has no "<", so its ">" stays.
        QTest::newRow("a tag runs from < to the next >")
            << QByteArray(q("{'result':{'total':1,'result':[{'docName':'a < b <i>c</i>','unit':'x>y'}]}}")) << qint64(1)
            << QList<DocItem> {doc("a c", "N/A", "N/A", "x>y")};
        QTest::newRow("time forms") << QByteArray(
            q("{'result':{'total':5,'result':["
              "                 {'docName':'a','time':'2020年5月'},"
              "                 {'docName':'b','time':'2019-03-01 00:00:00'},"
              "                 {'docName':'c','time':' 2021年2月3日 00:00:00 '},"
              "                 {'docName':'d'},"
              "                 {'docName':'e','time':null,'docContent':null,'unit':null}]}}"))
                                    << qint64(5)
                                    << QList<DocItem> {doc("a", "N/A", "2020年5月日", ""),
                                           doc("b", "N/A", "2019-03-01", ""), doc("c", "N/A", "2021年2月3日", ""),
                                           doc("d", "N/A", "N/A", ""), doc("e", "N/A", "N/A", "")};
        // A missing or null total reads as 0 and the items are still kept, unlike a total of the
        // wrong type further down.
        QTest::newRow("no total") << QByteArray(q("{'result':{'result':[{'docName':'a'}]}}")) << qint64(0)
                                  << QList<DocItem> {doc("a", "N/A", "N/A", "")};
        QTest::newRow("null total") << QByteArray(q("{'result':{'total':null,'result':[{'docName':'a'}]}}")) << qint64(0)
                                    << QList<DocItem> {doc("a", "N/A", "N/A", "")};
        // Reading stops at the entry without docName: 'd' is dropped although it is valid, and the
        // total stays 300. The total can therefore exceed the number of items.
        QTest::newRow("third entry without docName cuts the page")
            << QByteArray(q("{'result':{'total':300,'result':[{'docName':'a'},{'docName':'b'},"
                            "                 {'time':'2020'},{'docName':'d'}]}}"))
            << qint64(300) << QList<DocItem> {doc("a", "N/A", "N/A", ""), doc("b", "N/A", "N/A", "")};
        QTest::newRow("entry that is not an object")
            << QByteArray(q("{'result':{'total':3,'result':[{'docName':'a'},5,{'docName':'c'}]}}")) << qint64(3)
            << QList<DocItem> {doc("a", "N/A", "N/A", "")};
        // The numeric unit spoils the first entry, so 'b' after it is not reached either.
        QTest::newRow("member of another type")
            << QByteArray(q("{'result':{'total':3,'result':[{'docName':'a','unit':7},{'docName':'b'}]}}")) << qint64(3)
            << QList<DocItem> {};
        // Null is accepted for time, content and unit, but not for the title.
        QTest::newRow("null docName") << QByteArray(q("{'result':{'total':3,'result':[{'docName':null}]}}")) << qint64(3)
                                      << QList<DocItem> {};
        // Counts beyond 32 bits are integers all the same.
        QTest::newRow("total of 2^31") << QByteArray(q("{'result':{'total':2147483648,'result':[{'docName':'a'}]}}"))
                                       << qint64(2147483648) << QList<DocItem> {doc("a", "N/A", "N/A", "")};
        // A double still holds this value exactly, so it must come through without rounding.
        QTest::newRow("total of 2^53") << QByteArray(q("{'result':{'total':9007199254740992,'result':[]}}"))
                                       << qint64(9007199254740992) << QList<DocItem> {};
        // The largest qint64 is about 9.22e18, so 1e19 does not fit; it is treated as a wrong type
        // and the items go too.
        QTest::newRow("total beyond 64 bits") << QByteArray(q("{'result':{'total':1e19,'result':[{'docName':'a'}]}}"))
                                              << qint64(0) << QList<DocItem> {};
        QTest::newRow("total not an integer")
            << QByteArray(q("{'result':{'total':1.5,'result':[{'docName':'a'}]}}")) << qint64(0) << QList<DocItem> {};
        QTest::newRow("total as text") << QByteArray(q("{'result':{'total':'120','result':[{'docName':'a'}]}}")) << qint64(0)
                                       << QList<DocItem> {};
        // An object in place of the list discards even the valid total of 4, whereas the null list
        // below keeps its 9.
        QTest::newRow("list not an array")
            << QByteArray(q("{'result':{'total':4,'result':{'docName':'a'}}}")) << qint64(0) << QList<DocItem> {};
        QTest::newRow("result not an object")
            << QByteArray(q("{'result':[{'docName':'a'}]}")) << qint64(0) << QList<DocItem> {};
        QTest::newRow("no result") << QByteArray(q("{'code':0}")) << qint64(0) << QList<DocItem> {};
        QTest::newRow("null result list")
            << QByteArray(q("{'result':{'total':9,'result':null}}")) << qint64(9) << QList<DocItem> {};
        QTest::newRow("body is an array") << QByteArray(q("[{'docName':'a'}]")) << qint64(0) << QList<DocItem> {};
    }

    void convert()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, total);
        QFETCH(QList<DocItem>, items);
        const DocResult result = _convert(parse(reply));
        QCOMPARE(result.total, total);
        // QCOMPARE returns from the test on a mismatch, so the loop below never indexes past the
        // end of result.items.
        QCOMPARE(result.items.size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(result.items[i].title, items[i].title);
            QCOMPARE(result.items[i].content, items[i].content);
            QCOMPARE(result.items[i].time, items[i].time);
            QCOMPARE(result.items[i].unit, items[i].unit);
        }
    }

    // The value is a JSON string whose characters happen to spell JSON. _convert must not parse it
    // a second time, so the 3 inside does not surface.
    void convertText()
    {
        // A body the client received as text, not JSON.
        const DocResult result = _convert(QJsonValue(QString::fromUtf8(q("{'result':{'total':3}}"))));
        QCOMPARE(result.total, 0);
        QVERIFY(result.items.isEmpty());
    }

    // Pages count from zero and hold 50 rows, so start is page * 50: page 3 gives start=150. The
    // library selects the path, and sort is sent empty.
    void requestUrl_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("target");

        const int laws = int(DocLibrary::Laws);
        const int cases = int(DocLibrary::Cases);
        QTest::newRow("empty text, page 0")
            << laws << QString() << 0 << QByteArray("/lawapi/search/searchBydoc?content=&start=0&rows=50&sort=");
        // Each character becomes its three UTF-8 bytes, percent-encoded: 审 is E5 AE A1.
        QTest::newRow("Chinese, second page")
            << laws << QStringLiteral("审计") << 1
            << QByteArray("/lawapi/search/searchBydoc?content=%E5%AE%A1%E8%AE%A1&start=50&rows=50&sort=");
        QTest::newRow("cases, page 3") << cases << QStringLiteral("x") << 3
                                       << QByteArray("/lawapi/search/searchAlkBydoc?content=x&start=150&rows=50&sort=");
        QTest::newRow("spaces") << laws << QStringLiteral("a b  c") << 0
                                << QByteArray("/lawapi/search/searchBydoc?content=a%20b%20%20c&start=0&rows=50&sort=");
        // Left raw, "&" would end the content parameter and "#" would begin a fragment, which is
        // not sent to a server.
        QTest::newRow("delimiters are encoded")
            << cases << QStringLiteral("a&b=c+d/e?f#g%h") << 0
            << QByteArray("/lawapi/search/searchAlkBydoc?content=a%26b%3Dc%2Bd%2Fe%3Ff%23g%25h&start=0&rows=50&sort=");
        // This is the set that JavaScript's encodeURIComponent leaves alone.
        QTest::newRow("unreserved marks stay")
            << laws << QStringLiteral("Az09-_.!~*'()") << 0
            << QByteArray("/lawapi/search/searchBydoc?content=Az09-_.!~*'()&start=0&rows=50&sort=");
    }

    void requestUrl()
    {
        QFETCH(int, library);
        QFETCH(QString, content);
        QFETCH(int, page);
        QFETCH(QByteArray, target);

        // What goes on the wire, through the real client.
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio;
        // The service points at dio, so dio is declared first and outlives it.
        const LegalSearchService service {.dio = &dio, .baseUrl = server.baseUrl()};
        // waitFor runs an event loop until the coroutine finishes, so network events are still
        // handled while the test waits.
        const DocReply reply = QCoro::waitFor(
            library == int(DocLibrary::Laws) ? getLawList(content, page, service) : getALKList(content, page, service));
        QVERIFY(reply.ok());
        // Exactly one request also means that no retry was made, and it makes requests()[0] valid
        // below.
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(server.requests()[0].target, target);
        // The raw target was compared above; decoding it must also give back the text that was
        // searched for.
        QCOMPARE(server.requests()[0].query("content"), content);
    }

    // A failed request is expected to carry an empty result, so those rows have total 0 and count
    // 0 beside ok false.
    void replies_data()
    {
        QTest::addColumn<ScriptedReply>("scripted");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("count");

        QTest::newRow("page") << ScriptedReply::json(
            q("{'result':{'total':120,'result':[{'docName':'a'},{'docName':'b'}]}}"))
                              << true << qint64(120) << 2;
        QTest::newRow("page after a byte-order mark")
            << ScriptedReply::json("\xEF\xBB\xBF" + q("{'result':{'total':120,'result':[{'docName':'a'}]}}")) << true
            << qint64(120) << 1;
        // 0xFF cannot occur in valid UTF-8, yet the entry must survive. The quote after it ends
        // the C++ hex escape; a hex digit there would be taken into it.
        QTest::newRow("page with a stray byte")
            << ScriptedReply::json(q("{'result':{'total':2147483648,'result':[{'docName':'a\xff'}]}}")) << true
            << qint64(2147483648) << 1;
        // The request succeeds, but a body served as text reaches the conversion as a string and
        // gives an empty result, as in convertText.
        QTest::newRow("JSON as text") << ScriptedReply::text(q("{'result':{'total':120,'result':[{'docName':'a'}]}}"))
                                      << true << qint64(0) << 0;
        // Pages above 256 kB are decoded and read on a worker thread, by the same rules.
        const QByteArray longPage = "{\"result\":{\"total\":120,\"result\":[{\"docName\":\"a\",\"docContent\":\""
            + QByteArray(300 * 1024, 'x') + "\"},{\"docName\":\"b\"},{\"unit\":\"c\"}]}}";
        // The 300 * 1024 filler bytes put the page over the limit. Its third entry has no docName,
        // so two items remain.
        QTest::newRow("long page") << ScriptedReply::json(longPage) << true << qint64(120) << 2;
        QTest::newRow("long page after a byte-order mark")
            << ScriptedReply::json("\xEF\xBB\xBF" + longPage) << true << qint64(120) << 2;
        QTest::newRow("long JSON as text") << ScriptedReply::text(longPage) << true << qint64(0) << 0;
        QTest::newRow("server error") << ScriptedReply::json(q("{'result':{'total':1}}"), 500) << false << qint64(0)
                                      << 0;
        QTest::newRow("dropped") << ScriptedReply::drop() << false << qint64(0) << 0;
    }

    void replies()
    {
        QFETCH(ScriptedReply, scripted);
        QFETCH(bool, ok);
        QFETCH(qint64, total);
        QFETCH(int, count);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(scripted); // every attempt, retries included
        DioUtil dio;
        // The temporary service lives until the full expression ends, and so outlasts the
        // coroutine that waitFor drives.
        const DocReply reply = QCoro::waitFor(getLawList(QString(), 0, {.dio = &dio, .baseUrl = server.baseUrl()}));
        QCOMPARE(reply.ok(), ok);
        QCOMPARE(reply.result.total, total);
        QCOMPARE(reply.result.items.size(), count);
        // Only the start is compared because the stray byte leaves something after the 'a'. The
        // guard is needed because constFirst() requires a non-empty list.
        if (count > 0)
            QVERIFY(reply.result.items.constFirst().title.startsWith(u'a'));
    }

    void noServer()
    {
        // Listening and then closing yields a port that was free a moment ago, so a connection to
        // it should be refused. The port is read before close(), after which serverPort() returns
        // 0.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        DioUtil dio;
        const DocReply reply = QCoro::waitFor(getALKList(QStringLiteral("x"), 0, {.dio = &dio, .baseUrl = base}));
        // This check comes first because the next line dereferences the error.
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
    }
};

QTEST_GUILESS_MAIN(TestLegalSearchClient)
#include "tst_legalsearchclient.moc"
