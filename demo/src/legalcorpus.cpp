/*
 * Loads documents from a JSON array into memory and derives from each a tag-free text to match
 * against. readCorpus copies four members into a LegalDocument, and indexDocument fills searchText
 * through plainText. Code that changes name or content later has to call indexDocument again.
 */
#include "legalcorpus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace demo {

QString plainText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // A space keeps neighbouring blocks apart: "<p>a</p><p>b</p>" ends as "a b", not "ab".
    text.replace(tag, QStringLiteral(" "));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Has to come last: "&amp;lt;" must end as the literal text "&lt;", and resolving "&amp;"
    // first would turn it into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

void indexDocument(LegalDocument &document)
{
    document.searchText = document.name + QLatin1Char('\n') + plainText(document.content);
}

QString readCorpus(const QString &path, LegalCorpus &corpus)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isArray())
        return QStringLiteral("%1 does not hold a JSON array").arg(path);
    for (const QJsonValue &value : json.array()) {
        const QJsonObject o = value.toObject();
        LegalDocument document{o.value(QStringLiteral("docName")).toString(),
                               o.value(QStringLiteral("docContent")).toString(),
                               o.value(QStringLiteral("time")).toString(),
                               o.value(QStringLiteral("unit")).toString(),
                               {}};
        // Documents appended before a faulty one stay in corpus, so it may be partly filled when
        // an error text is returned.
        if (document.name.isEmpty() || document.content.isEmpty())
            return QStringLiteral("%1: every document needs docName and docContent").arg(path);
        indexDocument(document);
        corpus.push_back(std::move(document));
    }
    return {};
}

} // namespace demo
