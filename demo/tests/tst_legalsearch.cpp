// The demo legal search service: paging, totals, hit marking and the two libraries.

#include "httptestclient.h"
#include "testserver.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace {
// Both libraries take the same parameters and answer in the same shape, so the tests pass the path
// in and share their code.
const QString kLaws = QStringLiteral("/lawapi/search/searchBydoc");
const QString kCases = QStringLiteral("/lawapi/search/searchAlkBydoc");

// Encodes as the client does: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ).
QString encoded(const QString &text)
{
    // The second argument lists characters to leave as they are. "a&b=c#d" becomes "a%26b%3Dc%23d"
    // and stays one parameter value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

// Works on its own copy of the text, so the caller's string keeps its tags. "<em>审计</em>法" becomes
// "审计法". The pattern is static and is built only once.
QString withoutTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag).trimmed();
}
} // namespace

// Sends searches to the two libraries and checks the totals, the page contents and the marks in
// the returned documents. The search helper makes the valid requests; malformed ones are written
// out as raw query strings, because the helper always sends every parameter. No test changes any
// data, so apart from the server start they do not depend on each other's order.
class LegalSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paging_data();
    void paging();
    void pagesFollowOnWithoutGaps();
    void marksHitsInTitles();
    void searchesTheText();
    void librariesHoldDemoDocuments_data();
    void librariesHoldDemoDocuments();
    void refusesMalformedRequests_data();
    void refusesMalformedRequests();

private:
    QJsonObject search(const QString &path, const QString &content, int start, int rows, int *status = nullptr);

    TestServer server_;
    HttpTestClient client_;
};

void LegalSearchTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

// Returns the outer result object, which holds the total and, again under the name result, the
// array of documents on this page. A refused request gives an empty object unless the reply
// carries a result, so its total reads as 0.
QJsonObject LegalSearchTest::search(const QString &path, const QString &content, int start, int rows, int *status)
{
    // The numbers are filled into the last literal before the pieces are joined. Applied to the
    // whole URL, arg() could take an escape such as %20 in the content for a place marker.
    const HttpReply reply = client_.get(server_.url(path) + QStringLiteral("?content=") + encoded(content)
                                        + QStringLiteral("&start=%1&rows=%2&sort=").arg(start).arg(rows));
    if (status)
        *status = reply.status;
    return reply.json().value(QStringLiteral("result")).toObject();
}

void LegalSearchTest::paging_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("content");

    QTest::newRow("laws, everything") << kLaws << QString();
    QTest::newRow("laws, 审计") << kLaws << QStringLiteral("审计");
    QTest::newRow("cases, everything") << kCases << QString();
    QTest::newRow("cases, 资金") << kCases << QStringLiteral("资金");
}

// Asks for the total first and derives the page positions near the end from it.
void LegalSearchTest::paging()
{
    QFETCH(QString, path);
    QFETCH(QString, content);

    const int total = search(path, content, 0, 50).value(QStringLiteral("total")).toInt();
    // More than 120 hits keep the two full pages of 50 and the page of 100 filled, and keep total
    // - 3 a valid start.
    QVERIFY2(total > 120, "the search should span several pages");

    struct Page { int start; int rows; int expected; };
    // With a total of 130, start 127 gives 3 documents, and starts 130 and 630 give none. Starting
    // at or past the end is not an error.
    const Page pages[] = {
        {0, 50, 50},
        {50, 50, 50},
        {total - 3, 50, 3},
        {total, 50, 0},
        {total + 500, 50, 0},
        {0, 1, 1},
        {0, 100, 100},
    };
    for (const Page &page : pages) {
        const QJsonObject result = search(path, content, page.start, page.rows);
        // The total counts all hits, so it stays the same for every page, even an empty one.
        QCOMPARE(result.value(QStringLiteral("total")), QJsonValue(total));
        QCOMPARE(result.value(QStringLiteral("result")).toArray().size(), page.expected);
    }
}

// Reads the first 100 hits as two pages of 50 and again as one page of 100. Equal lists mean that
// the order is stable and that nothing is lost or repeated at the page border.
void LegalSearchTest::pagesFollowOnWithoutGaps()
{
    QStringList paged;
    for (int start : {0, 50})
        for (const QJsonValue &item : search(kLaws, QStringLiteral("审计"), start, 50).value(QStringLiteral("result")).toArray())
            paged << item.toObject().value(QStringLiteral("docName")).toString();
    QStringList whole;
    for (const QJsonValue &item : search(kLaws, QStringLiteral("审计"), 0, 100).value(QStringLiteral("result")).toArray())
        whole << item.toObject().value(QStringLiteral("docName")).toString();
    QCOMPARE(paged, whole);
    // A set drops duplicates, so 100 entries mean 100 different titles. It also needs the search
    // to have at least 100 hits.
    QCOMPARE(QSet<QString>(whole.begin(), whole.end()).size(), 100);
}

void LegalSearchTest::marksHitsInTitles()
{
    const QJsonArray items = search(kLaws, QStringLiteral("审计"), 0, 50).value(QStringLiteral("result")).toArray();
    QVERIFY(!items.isEmpty());
    // Titles that match come first, each hit in an emphasis pair the client strips.
    const QString first = items.first().toObject().value(QStringLiteral("docName")).toString();
    QVERIFY2(first.contains(QStringLiteral("<em>审计</em>")), qPrintable(first));
    // Only whole tags are removed, so a "<" that remains would mean a broken one.
    QVERIFY(!withoutTags(first).contains(QLatin1Char('<')));
    QVERIFY(withoutTags(first).contains(QStringLiteral("审计")));

    // A unit that carries its own tags keeps them well formed around the marks.
    const QJsonArray fin = search(kLaws, QStringLiteral("望舒市公务支出"), 0, 5).value(QStringLiteral("result")).toArray();
    QVERIFY(!fin.isEmpty());
    const QString unit = fin.first().toObject().value(QStringLiteral("unit")).toString();
    // The exact name must remain once the tags are gone. A mark placed inside one of the unit's
    // own tags would leave fragments behind.
    QCOMPARE(withoutTags(unit), QStringLiteral("望舒市财政局（演示）"));
}

void LegalSearchTest::searchesTheText()
{
    // Only in the body of the hand-written regulation, not in any title.
    const QJsonObject result = search(kLaws, QStringLiteral("四十学时"), 0, 50);
    QCOMPARE(result.value(QStringLiteral("total")), QJsonValue(1));
    const QJsonObject item = result.value(QStringLiteral("result")).toArray().first().toObject();
    QCOMPARE(item.value(QStringLiteral("docName")).toString(), QStringLiteral("青禾市内部审计工作规定（演示）"));

    // A search without hits must still state a total of 0; a missing member would not equal this
    // value.
    QCOMPARE(search(kCases, QStringLiteral("没有这样的文字"), 0, 50).value(QStringLiteral("total")), QJsonValue(0));
    // Spaces and marks travel percent-encoded; the demo note carries "Tallyra 演示".
    const int all = search(kCases, QString(), 0, 1).value(QStringLiteral("total")).toInt();
    // All cases carry the note, so this search finds as many as an empty one. The spaces at both
    // ends must not reduce the count.
    QCOMPARE(search(kCases, QStringLiteral(" Tallyra 演示 "), 0, 1).value(QStringLiteral("total")).toInt(), all);
    // Sent raw, the # would cut off start and rows and the & would end the content. Encoded, it is
    // one search text that matches nothing.
    QCOMPARE(search(kCases, QStringLiteral("a&b=c#d"), 0, 1).value(QStringLiteral("total")), QJsonValue(0));
}

void LegalSearchTest::librariesHoldDemoDocuments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<bool>("styledContent");

    QTest::newRow("laws") << kLaws << 3000 << false;
    QTest::newRow("cases") << kCases << 2000 << true;
}

// Reads the first 200 documents in two pages of 100, the largest size accepted. The forms checked
// at the end must therefore occur among those 200, which matters when the demo data or its order
// changes.
void LegalSearchTest::librariesHoldDemoDocuments()
{
    QFETCH(QString, path);
    QFETCH(int, atLeast);
    QFETCH(bool, styledContent);

    QSet<QString> times;
    bool styled = false;
    bool withoutTime = false;
    const int total = search(path, QString(), 0, 1).value(QStringLiteral("total")).toInt();
    QVERIFY(total >= atLeast);
    for (int start = 0; start < 200; start += 100) {
        for (const QJsonValue &value : search(path, QString(), start, 100).value(QStringLiteral("result")).toArray()) {
            const QJsonObject item = value.toObject();
            QVERIFY(item.value(QStringLiteral("docName")).isString());
            const QString content = item.value(QStringLiteral("docContent")).toString();
            QVERIFY(content.contains(QStringLiteral("演示")));
            for (const char *optional : {"time", "unit"}) {
                const QJsonValue member = item.value(QLatin1String(optional));
                // Either member may be absent, but a null or a number is refused.
                QVERIFY(member.isUndefined() || member.isString());
            }
            styled |= content.contains(QStringLiteral("background-color: rgb(255, 255, 255);"));
            withoutTime |= item.value(QStringLiteral("time")).isUndefined();
            // A document without a time adds an empty string here, which is why withoutTime is
            // tracked separately.
            times << item.value(QStringLiteral("time")).toString();
        }
    }
    // Dates come in the several ways the client has to normalise.
    QVERIFY(times.contains(QStringLiteral("2020年5月")));
    QVERIFY(times.contains(QStringLiteral("2019-03-01 00:00:00")));
    QVERIFY(times.contains(QStringLiteral("2021年2月3日")));
    QVERIFY(withoutTime);
    // Works in both directions: the cases need at least one styled text in the sample, and the
    // laws must have none.
    QCOMPARE(styled, styledContent);
}

// Each query differs from a valid one in a single parameter. An empty content or sort is allowed,
// while a missing content is not.
void LegalSearchTest::refusesMalformedRequests_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("no start") << QStringLiteral("?content=&rows=50&sort=");
    QTest::newRow("no rows") << QStringLiteral("?content=&start=0&sort=");
    QTest::newRow("no content") << QStringLiteral("?start=0&rows=50&sort=");
    QTest::newRow("negative start") << QStringLiteral("?content=&start=-50&rows=50&sort=");
    QTest::newRow("start not a number") << QStringLiteral("?content=&start=abc&rows=50&sort=");
    QTest::newRow("zero rows") << QStringLiteral("?content=&start=0&rows=0&sort=");
    // One more than the limit: the paging test gets 100 rows without complaint.
    QTest::newRow("too many rows") << QStringLiteral("?content=&start=0&rows=101&sort=");
    QTest::newRow("unknown sort") << QStringLiteral("?content=&start=0&rows=50&sort=price");
}

void LegalSearchTest::refusesMalformedRequests()
{
    QFETCH(QString, query);
    // Both libraries must refuse the same requests in the same way, so each row runs against both
    // paths.
    for (const QString &path : {kLaws, kCases}) {
        const HttpReply reply = client_.get(server_.url(path) + query);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value(QStringLiteral("success")), QJsonValue(false));
    }
}

QTEST_GUILESS_MAIN(LegalSearchTest)
#include "tst_legalsearch.moc"
