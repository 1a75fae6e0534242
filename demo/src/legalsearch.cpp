/*
 * Answers paged substring searches over two in-memory document collections through HTTP GET
 * routes. registerRoutes ties one route to each collection, and both end in search, which checks
 * the parameters, collects pointers to matching documents, orders them, and turns one page of them
 * into JSON through entry. The collections are const after construction and search changes no
 * member, so handlers can run at the same time without a lock.
 */
#include "legalsearch.h"

#include "replies.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace demo {

namespace {
constexpr int kMaxRows = 100;

// Wraps every occurrence of term in plain text in an emphasis tag pair.
QString markHits(const QString &plain, const QString &term)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype at; (at = plain.indexOf(term, from, Qt::CaseInsensitive)) >= 0;) {
        result += plain.mid(from, at - from) + QStringLiteral("<em>") + plain.mid(at, term.size())
            + QStringLiteral("</em>");
        from = at + term.size();
    }
    return result + plain.mid(from);
}

// Marks the hits as search engines do, leaving any tags already in the text intact.
QString emphasised(const QString &text, const QString &term)
{
    if (term.isEmpty())
        return text;
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString result;
    qsizetype from = 0;
    // The stretches between tags are marked separately and the tags copied through, so a term that
    // equals a tag or attribute name cannot break the markup. A hit split by a tag, such as
    // "au<b>dit</b>" for "audit", stays unmarked.
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += markHits(text.mid(from, m.capturedStart() - from), term) + m.captured();
        from = m.capturedEnd();
    }
    return result + markHits(text.mid(from), term);
}

// yyyymmdd of a date written in any of the library's ways; 0 when there is none.
int dateKey(const QString &time)
{
    // The day is optional and counts as 0 when absent: "2023-05-17" gives 20230517 and "2023年5月"
    // gives 20230500, which ranks below any dated day of that month. The parts need a non-digit
    // between them, so "20230517" does not match and gives 0.
    static const QRegularExpression date(QStringLiteral("(\\d{4})\\D+(\\d{1,2})(?:\\D+(\\d{1,2}))?"));
    const QRegularExpressionMatch m = date.match(time);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).toInt() * 10000 + m.captured(2).toInt() * 100 + m.captured(3).toInt();
}

// A query parameter that must be a whole number in [minimum, maximum]; -1 when it is not.
int boundedNumber(const httplib::Request &req, const char *name, int minimum, int maximum)
{
    // An absent or empty parameter fails the conversion too and gives -1. The marker works because
    // no caller passes a minimum below 0.
    bool ok = false;
    const int value = QString::fromStdString(req.get_param_value(name)).toInt(&ok);
    return ok && value >= minimum && value <= maximum ? value : -1;
}

QJsonObject entry(const LegalDocument &document, const QString &term)
{
    // Hits are marked in the name and the unit, while docContent goes out as the stored HTML, even
    // when the match was found there.
    QJsonObject o{{QStringLiteral("docName"), emphasised(document.name, term)},
                  {QStringLiteral("docContent"), document.content}};
    if (!document.time.isEmpty())
        o.insert(QStringLiteral("time"), document.time);
    if (!document.unit.isEmpty())
        o.insert(QStringLiteral("unit"), emphasised(document.unit, term));
    return o;
}
} // namespace

LegalSearch::LegalSearch(LegalCorpus laws, LegalCorpus cases)
    : laws_(std::move(laws))
    , cases_(std::move(cases))
{
}

void LegalSearch::registerRoutes(Routes &routes)
{
    // The handlers capture this, so the LegalSearch must outlive the routes.
    routes.get("/lawapi/search/searchBydoc", [this](const httplib::Request &req, httplib::Response &res) {
        search(laws_, req, res);
    });
    routes.get("/lawapi/search/searchAlkBydoc",
               [this](const httplib::Request &req, httplib::Response &res) {
                   search(cases_, req, res);
               });
}

void LegalSearch::search(const LegalCorpus &corpus, const httplib::Request &req,
                         httplib::Response &res) const
{
    if (!req.has_param("content") || !req.has_param("start") || !req.has_param("rows")) {
        replyError(res, 400, QStringLiteral("缺少参数 content、start 或 rows"));
        return;
    }
    const int start = boundedNumber(req, "start", 0, 1'000'000'000);
    const int rows = boundedNumber(req, "rows", 1, kMaxRows);
    if (start < 0 || rows < 0) {
        replyError(res, 400, QStringLiteral("参数 start 须为非负整数，rows 须为 1 到 %1 的整数").arg(kMaxRows));
        return;
    }
    // An absent sort reads as an empty string and means the default order.
    const QString sort = QString::fromStdString(req.get_param_value("sort"));
    if (!sort.isEmpty() && sort != QLatin1String("time")) {
        replyError(res, 400, QStringLiteral("参数 sort 须为空或 time"));
        return;
    }
    const QString term = QString::fromStdString(req.get_param_value("content")).trimmed();

    // Title hits rank before hits in the text only; otherwise the library's own order.
    std::vector<const LegalDocument *> titleHits;
    std::vector<const LegalDocument *> textHits;
    // An empty term puts the whole corpus into titleHits, which lets a client page through
    // everything in stored order. The pointers refer into the const corpus and stay valid for the
    // whole call.
    for (const LegalDocument &document : corpus) {
        if (term.isEmpty() || document.name.contains(term, Qt::CaseInsensitive))
            titleHits.push_back(&document);
        else if (document.searchText.contains(term, Qt::CaseInsensitive))
            textHits.push_back(&document);
    }
    std::vector<const LegalDocument *> hits = std::move(titleHits);
    hits.insert(hits.end(), textHits.begin(), textHits.end());
    if (sort == QLatin1String("time")) {
        // Newest first, with undated documents (key 0) at the end. Sorting by time mixes title and
        // text hits; a stable sort is needed so that documents of the same date keep title hits
        // first.
        std::stable_sort(hits.begin(), hits.end(), [](const LegalDocument *a, const LegalDocument *b) {
            return dateKey(a->time) > dateKey(b->time);
        });
    }

    QJsonArray page;
    // With start 20 and rows 10 this takes hits 20 to 29. A start past the end gives an empty page
    // and no error, while total still reports the full number of hits.
    for (std::size_t i = std::size_t(start); i < hits.size() && i < std::size_t(start) + rows; ++i)
        page.append(entry(*hits[i], term));
    replyJson(res, {{QStringLiteral("code"), 200},
                    {QStringLiteral("msg"), QStringLiteral("success")},
                    {QStringLiteral("result"),
                     QJsonObject{{QStringLiteral("total"), qint64(hits.size())},
                                 {QStringLiteral("start"), start},
                                 {QStringLiteral("rows"), rows},
                                 {QStringLiteral("result"), page}}}});
}

} // namespace demo
