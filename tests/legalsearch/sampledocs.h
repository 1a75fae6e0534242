#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>

// Made-up law texts of a given size, shaped like the service's documents: chapters,
// articles with bold numbers, emphasis and line breaks, lists and tables.
namespace SampleDocs {

inline QString sentence(QRandomGenerator &random, int length)
{
    static const QString chars = QStringLiteral("审计法条例规定国家机关单位财政收支预算执行情况监督检查依照本法第一二三"
                                                "四五六七八九十条款项的和与或及其应当可以不得有关部门负责人员");
    QString out;
    out.reserve(length + 1);
    for (int i = 0; i < length; ++i)
        out.append(chars.at(int(random.bounded(chars.size()))));
    out.append(u'。');
    return out;
}

inline QString lawHtml(qsizetype utf8Bytes)
{
    QRandomGenerator random(5);
    QString html = QStringLiteral("<div class=\"doc\">");
    // Nearly all characters are Chinese: three bytes each in UTF-8.
    for (int article = 1; html.size() * 3 < utf8Bytes; ++article) {
        if (article % 40 == 1)
            html += QStringLiteral("<h2>第%1章 总则</h2>").arg(article / 40 + 1);
        if (article % 25 == 0) {
            html += QStringLiteral("<table border=\"1\"><tr><th>项目</th><th>金额</th><th>说明</th></tr>");
            for (int row = 0; row < 5; ++row)
                html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3<br>%4</td></tr>")
                            .arg(sentence(random, 6))
                            .arg(random.bounded(100000))
                            .arg(sentence(random, 10), sentence(random, 5));
            html += QStringLiteral("</table>");
        } else if (article % 17 == 0) {
            html += QStringLiteral("<ul>");
            for (int item = 0; item < 4; ++item)
                html += QStringLiteral("<li>%1</li>").arg(sentence(random, 20));
            html += QStringLiteral("</ul>");
        } else {
            html += QStringLiteral(
                "<p style=\"text-indent:2em\">&nbsp;&nbsp;<strong>第%1条</strong> %2<br/>%3 <em>%4</em>%5</p>")
                        .arg(article)
                        .arg(sentence(random, 60), sentence(random, 40), sentence(random, 8), sentence(random, 50));
        }
        html += u'\n';
    }
    html += QStringLiteral("</div>");
    return html;
}

// A reply page of `count` documents whose bodies are about `contentBytes` long.
inline QByteArray reply(int count, qsizetype contentBytes, int total)
{
    const QString content = lawHtml(contentBytes);
    QJsonArray docs;
    for (int i = 0; i < count; ++i) {
        docs.append(QJsonObject {{"docName", QStringLiteral("中华人民共和国<em>审计</em>法（%1）").arg(i)},
            {"docContent", content}, {"time", "2021年10月23日 00:00:00"},
            {"unit", " <b>全国人民代表大会常务委员会</b> "}});
    }
    return QJsonDocument(QJsonObject {{"result", QJsonObject {{"total", total}, {"result", docs}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace SampleDocs
