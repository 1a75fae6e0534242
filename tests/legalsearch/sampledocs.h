#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <functional>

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

// Documents of about `utf8Bytes` bytes in the shapes whose cost must stay in proportion
// to their size: the converter's worst cases next to ordinary text.
enum class Shape {
    LawText,
    Blocks,
    Table,
    SpannedTable,
    RaggedTable,
    BareAmpersands,
    DeepNesting,
    LongTable, // one table of three columns, 12,000 rows in 1 MB
    WideTable, // one table of 64 columns, its first row spanning them all
    DeepList, // lists nested as deep as they go
    LongLine, // one paragraph without a line break
    ImageAlt, // pictures with alternative text between paragraphs
    NumberedList, // one numbered list of some 10,000 items
};

// The shapes the document viewer must show without a long frame.
constexpr Shape kViewerShapes[] {Shape::LawText, Shape::Blocks, Shape::LongTable, Shape::WideTable, Shape::DeepList,
    Shape::LongLine, Shape::ImageAlt, Shape::NumberedList};

inline const char *shapeName(Shape shape)
{
    switch (shape) {
    case Shape::LawText:
        return "law-like text";
    case Shape::Blocks:
        return "<p>/<li>/<br>-heavy";
    case Shape::Table:
        return "table without spans";
    case Shape::SpannedTable:
        return "tables with colspan=64 rows";
    case Shape::RaggedTable:
        return "table: one wide row, then narrow rows";
    case Shape::BareAmpersands:
        return "bare &";
    case Shape::DeepNesting:
        return "deep nesting";
    case Shape::LongTable:
        return "one 3-column table of 12,000 rows";
    case Shape::WideTable:
        return "one 64-column table";
    case Shape::DeepList:
        return "deep lists";
    case Shape::LongLine:
        return "one long line";
    case Shape::ImageAlt:
        return "pictures' alternative text";
    case Shape::NumberedList:
        return "one numbered list";
    }
    return "";
}

inline QString shapeHtml(Shape shape, qsizetype utf8Bytes)
{
    QRandomGenerator random(7);
    QString html;
    qsizetype bytes = 0;
    const auto add = [&](const QString &piece) {
        html += piece;
        bytes += piece.toUtf8().size();
    };
    const auto fill = [&](const std::function<QString(int)> &piece) {
        for (int n = 0; bytes < utf8Bytes; ++n)
            add(piece(n));
    };
    switch (shape) {
    case Shape::LawText: {
        // lawHtml counts every character as three bytes; ask for enough to reach the size.
        const QString law = lawHtml(utf8Bytes);
        return lawHtml(utf8Bytes * utf8Bytes / law.toUtf8().size());
    }
    case Shape::Blocks:
        fill([&](int n) {
            return QStringLiteral("<p>第%1条 %2</p><ul><li>%3<li>%4</ul>%5<br>%6<br>")
                .arg(n)
                .arg(sentence(random, 8), sentence(random, 6), sentence(random, 6), sentence(random, 5),
                    sentence(random, 5));
        });
        break;
    case Shape::Table:
        // End tags of rows and cells left out, as HTML allows.
        add(QStringLiteral("<table><tr><th>项目<th>金额<th>说明<th>备注"));
        fill([&](int n) {
            return QStringLiteral("<tr><td>%1<td>%2<td>%3<td>%4")
                .arg(sentence(random, 4))
                .arg(n)
                .arg(sentence(random, 6), sentence(random, 3));
        });
        add(QStringLiteral("</table>"));
        break;
    case Shape::SpannedTable:
        // Titled tables whose title row spans far more columns than the table has.
        fill([&](int n) {
            QString table = QStringLiteral("<table><tr><td colspan=64>表%1</td></tr>").arg(n);
            for (int row = 0; row < 10; ++row)
                table += QStringLiteral("<tr><td>%1<td>%2<td colspan=64>%3")
                             .arg(sentence(random, 3))
                             .arg(row)
                             .arg(sentence(random, 4));
            return table + QStringLiteral("</table>");
        });
        break;
    case Shape::RaggedTable:
        // A first row of many cells, then rows of one cell each.
        add(QStringLiteral("<table><tr>"));
        for (qsizetype cell = 0; cell < utf8Bytes / 40; ++cell)
            add(QStringLiteral("<td>%1").arg(cell));
        fill([](int n) { return QStringLiteral("<tr><td>%1").arg(n); });
        add(QStringLiteral("</table>"));
        break;
    case Shape::BareAmpersands:
        fill([&](int n) {
            return n % 2 ? QStringLiteral("&&&&&&&&&&&&&&&&&&&&") : QStringLiteral("甲&乙 & 丙&amp丁&#x4E2D");
        });
        break;
    case Shape::DeepNesting:
        fill([&](int n) {
            QString nested;
            for (int depth = 0; depth < 300; ++depth)
                nested += QStringLiteral("<blockquote><ul><li><div><b><i>%1").arg(depth % 10);
            return nested + QStringLiteral("<p>%1</p>").arg(n).repeated(50);
        });
        break;
    case Shape::LongTable: {
        // Rows of about utf8Bytes / 12,000 bytes each.
        add(QStringLiteral("<table><tr><th>序号</th><th>项目</th><th>说明</th></tr>"));
        const int rows = 12000;
        const int perRow = int(std::max<qsizetype>(30, utf8Bytes / rows));
        for (int n = 0; n < rows && bytes < utf8Bytes; ++n)
            add(QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(n)
                    .arg(sentence(random, perRow / 12), sentence(random, perRow / 6)));
        add(QStringLiteral("</table>"));
        break;
    }
    case Shape::WideTable: {
        add(QStringLiteral("<table><tr><td colspan=\"64\">表 甲</td></tr>"));
        fill([&](int n) {
            QString row = QStringLiteral("<tr>");
            for (int column = 0; column < 64; ++column)
                row += QStringLiteral("<td>%1</td>").arg(column == 0 ? QString::number(n) : sentence(random, 2));
            return row + QStringLiteral("</tr>");
        });
        add(QStringLiteral("</table>"));
        break;
    }
    case Shape::DeepList:
        fill([&](int n) {
            QString list;
            for (int depth = 0; depth < 12; ++depth)
                list += QStringLiteral("<ul><li>第%1层 %2").arg(depth).arg(sentence(random, 10));
            for (int depth = 0; depth < 12; ++depth)
                list += QStringLiteral("</li></ul>");
            return list + QStringLiteral("<ol><li>%1</li></ol>").arg(n);
        });
        break;
    case Shape::LongLine:
        add(QStringLiteral("<p>"));
        fill([&](int) { return sentence(random, 200); });
        add(QStringLiteral("</p>"));
        break;
    case Shape::NumberedList:
        add(QStringLiteral("<ol>"));
        fill([&](int) { return QStringLiteral("<li>%1</li>").arg(sentence(random, 30)); });
        add(QStringLiteral("</ol>"));
        break;
    case Shape::ImageAlt:
        fill([&](int n) {
            return QStringLiteral("<p>图%1 <img src=\"https://example.invalid/%1.png\" alt=\"%2\"> %3</p>")
                .arg(n)
                .arg(sentence(random, 12), sentence(random, 30));
        });
        break;
    }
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
