#include "docfind.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "richtext.h"
#include "richtextpieces.h"
#include "sampledocs.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTest>
#include <QTextList>
#include <QTextTable>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextDocument *laidOut(const QString &html, QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDocumentMargin(0);
    QFont font;
    font.setPixelSize(15);
    document->setDefaultFont(font);
    document->setHtml(html);
    document->setTextWidth(500);
    return document;
}

// The list items of a document as a reader sees them: Qt's marker, where the list has one,
// then the item's text.
QStringList shownItems(const QTextDocument &document)
{
    QStringList items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList()) {
            const bool marker = list->format().style() != QTextListFormat::ListStyleUndefined;
            const QString text = block.text().trimmed();
            items.append(marker ? list->itemText(block) + u' ' + text : text);
        }
    }
    return items;
}

// The characters of a document in order, without the marks between blocks and frames.
QString characters(QString text)
{
    for (const QChar mark : {QChar(QChar::ParagraphSeparator), QChar(0xFDD0), QChar(0xFDD1)})
        text.remove(mark);
    return text;
}

} // namespace

// A rendered document cut into pieces that a view lays out one by one: nothing is lost or cut
// in two, and the pieces stacked with their spaces take exactly the room of the whole.
class TestRichTextPieces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void piecesMakeTheWhole_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("pieceLength");

        const QString blocks = QStringLiteral(
            "<h2>第一章</h2><p>第一条<br>续行</p><h6>小标题</h6><p>正文</p><hr><ul><li>甲</li><li>乙<ul><li>丙</li></ul></li>"
            "</ul><table><tr><th>项目</th><th>金额</th></tr><tr><td>a<br>b</td><td>1</td></tr></table>"
            "<blockquote><p>引文</p></blockquote><p>后文</p><ol start=\"3\"><li>丁</li></ol><pre>x &lt; y</pre>"
            "<p>末段</p>");
        QTest::newRow("one block a piece") << blocks << 1;
        QTest::newRow("a few blocks a piece") << blocks << 40;
        QTest::newRow("one piece") << blocks << 1000000;
        QTest::newRow("a long law") << SampleDocs::lawHtml(200 * 1000) << 2048;
    }

    void piecesMakeTheWhole()
    {
        QFETCH(QString, html);
        QFETCH(int, pieceLength);
        const QString rendered = renderMarkdown(htmlToMarkdown(html));
        const QList<RichTextPiece> pieces = splitRichText(rendered, pieceLength);
        QVERIFY(!pieces.isEmpty());

        QString joined;
        for (const RichTextPiece &piece : pieces)
            joined += piece.html;
        QCOMPARE(joined, rendered);

        QObject owner;
        const QTextDocument *whole = laidOut(rendered, &owner);
        const RichTextSummary expected = RichTextSummary::of(*whole);
        RichTextSummary found;
        QString text;
        qreal height = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QTextDocument *part = laidOut(pieces[i].html, &owner);
            const RichTextSummary summary = RichTextSummary::of(*part);
            found += summary;
            text += characters(summary.text);
            height += part->size().height() + (i > 0 ? pieces[i].spaceAbove : 0);
        }
        QCOMPARE(found.headings, expected.headings);
        QCOMPARE(found.bold, expected.bold);
        QCOMPARE(found.italic, expected.italic);
        QCOMPARE(found.listItems, expected.listItems);
        QCOMPARE(found.tables, expected.tables);
        QCOMPARE(text, characters(expected.text));
        QVERIFY2(qAbs(height - whole->size().height()) < 0.5,
            qPrintable(QStringLiteral("%1 px in pieces, %2 px whole").arg(height).arg(whole->size().height())));
        if (pieceLength == 1)
            QVERIFY(pieces.size() >= 12);
    }

    // Whatever the document's shape, no piece is much longer than asked: a view lays each out
    // in one frame.
    void piecesStayShort_data()
    {
        QTest::addColumn<SampleDocs::Shape>("shape");
        using SampleDocs::Shape;
        for (Shape shape : SampleDocs::kViewerShapes)
            QTest::newRow(SampleDocs::shapeName(shape)) << shape;
    }

    void piecesStayShort()
    {
        QFETCH(SampleDocs::Shape, shape);
        const QString rendered = renderMarkdown(htmlToMarkdown(SampleDocs::shapeHtml(shape, 300 * 1000)));
        const QList<RichTextPiece> pieces = splitRichText(rendered);
        qsizetype longest = 0;
        for (const RichTextPiece &piece : pieces)
            longest = std::max(longest, piece.html.size());
        QVERIFY2(longest <= 8 * 1024, qPrintable(QString::number(longest)));
    }

    // A block far longer than a piece is cut in parts: a table between rows, a list between
    // its items, a paragraph between characters. Without the markup that
    // reopens and closes it, the parts give the block back; each part lays out on its own.
    void longBlocksAreCutInParts_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("rows"); // of the table, or 0
        QString table = QStringLiteral("<table><tr><th>序号</th><th>项目</th><th>说明</th></tr>");
        for (int row = 0; row < 600; ++row)
            table += QStringLiteral("<tr><td>%1</td><td>项目%1</td><td>%2</td></tr>").arg(row).arg(QString(row % 7 * 5, QChar(0x8BF4)));
        QTest::newRow("a table") << table + QStringLiteral("</table>") << 601;
        QString list = QStringLiteral("<ul>");
        for (int item = 0; item < 500; ++item)
            list += QStringLiteral("<li>第%1项 <em>列表</em></li>").arg(item);
        QTest::newRow("a list") << list + QStringLiteral("</ul>") << 0;
        QTest::newRow("a paragraph") << QStringLiteral("<p>前<b>粗体") + QString(9000, QChar(0x6587)) + QStringLiteral("</b>后</p>") << 0;
    }

    void longBlocksAreCutInParts()
    {
        QFETCH(QString, html);
        QFETCH(int, rows);
        const QString rendered = renderMarkdown(htmlToMarkdown(html));
        const QList<RichTextPiece> pieces = splitRichText(rendered);
        QVERIFY2(pieces.size() > 3, qPrintable(QString::number(pieces.size())));
        QString joined;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const RichTextPiece &piece = pieces.at(i);
            QCOMPARE(piece.head > 0, i > 0);
            QCOMPARE(piece.tail > 0, i + 1 < pieces.size());
            QCOMPARE(piece.joins == RichTextPiece::Joins::NewBlock, i == 0);
            joined += QStringView(piece.html).mid(piece.head).chopped(piece.tail);
        }
        joined.remove(QRegularExpression(QStringLiteral(" width=\"[0-9.]+%\"")));
        QCOMPARE(joined, rendered);

        QObject owner;
        const RichTextSummary whole = RichTextSummary::of(*laidOut(rendered, &owner));
        RichTextSummary found;
        QList<QList<qreal>> columns; // the left edge of each column of each part
        for (const RichTextPiece &piece : pieces) {
            QTextDocument *part = laidOut(piece.html, &owner);
            found += RichTextSummary::of(*part);
            const auto frames = part->rootFrame()->childFrames();
            for (QTextFrame *frame : frames) {
                auto *partTable = qobject_cast<QTextTable *>(frame);
                if (!partTable)
                    continue;
                QList<qreal> edges;
                for (int c = 0; c < partTable->columns(); ++c)
                    edges.append(part->documentLayout()->blockBoundingRect(partTable->cellAt(0, c).firstCursorPosition().block()).x());
                columns.append(edges);
            }
        }
        // Emphasis cut in two is the same emphasis.
        QCOMPARE(found.bold.join(QString()), whole.bold.join(QString()));
        QCOMPARE(found.italic.join(QString()), whole.italic.join(QString()));
        QCOMPARE(found.listItems, whole.listItems);
        if (rows > 0) {
            // Every row once, in parts that line up as one table; the header in the first only.
            int foundRows = 0;
            for (const QSize &size : std::as_const(found.tables)) {
                foundRows += size.width();
                QCOMPARE(size.height(), 3);
            }
            QCOMPARE(foundRows, rows);
            QCOMPARE(columns.size(), pieces.size());
            for (const QList<qreal> &edges : std::as_const(columns))
                QCOMPARE(edges, columns.constFirst());
            const QRegularExpression header(QStringLiteral("<th[ >]"));
            QCOMPARE(rendered.count(header), 3);
            QCOMPARE(pieces.constFirst().html.count(header), 3);
        }
    }

    // A numbered list shows its own numbers, where Qt would number it from 1: one that starts
    // at another number, and one long enough to be cut in parts (each of which Qt would number
    // from 1 again). A list inside an item keeps its own numbering.
    void numberedListsKeepTheirNumbers_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("cut");
        QTest::newRow("from 3") << "<ol start=\"3\"><li>甲<li>乙</ol>" << QStringList {"3. 甲", "4. 乙"} << false;
        QTest::newRow("an item's own list") << "<ol start=\"5\"><li>甲<ol><li>子</li><li>丑</li></ol></li><li>乙</li></ol>"
                                            << QStringList {"5. 甲", "1. 子", "2. 丑", "6. 乙"} << false;
        QTest::newRow("items of paragraphs") << "<ol start=\"2\"><li><p>甲</p><p>乙</p></li><li><p>丙</p></li></ol>"
                                             << QStringList {"2. 甲", "3. 丙"} << false;
        QTest::newRow("from 1, short: Qt's own") << "<ol><li>甲</li><li>乙</li></ol>" << QStringList {"1. 甲", "2. 乙"} << false;
        for (const int first : {1, 7}) {
            QString list = first == 1 ? QStringLiteral("<ol>") : QStringLiteral("<ol start=\"%1\">").arg(first);
            QStringList shown;
            for (int item = 0; item < 500; ++item) {
                list += QStringLiteral("<li>第%1项 <em>列表</em></li>").arg(item);
                shown.append(QStringLiteral("%1. 第%2项 列表").arg(first + item).arg(item));
            }
            QTest::addRow("long, from %d", first) << list + QStringLiteral("</ol>") << shown << true;
        }
    }

    void numberedListsKeepTheirNumbers()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, shown);
        QFETCH(bool, cut);
        const QString rendered = renderMarkdown(htmlToMarkdown(html));
        const QList<RichTextPiece> pieces = splitRichText(rendered);
        QCOMPARE(pieces.size() > 3, cut);
        QObject owner;
        QStringList found;
        for (const RichTextPiece &piece : pieces)
            found += shownItems(*laidOut(piece.html, &owner));
        QCOMPARE(found, shown);
        // The rendering laid out whole says the same.
        QCOMPARE(shownItems(*laidOut(rendered, &owner)), shown);
    }

    // Find counts its matches in each piece's text at the positions the piece's own text
    // document has them (so that the view selects and marks exactly the match), ignoring case,
    // reading no-break spaces as spaces, never across a block's end.
    void findMatchesWhereTheDocumentHasThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("count");
        QTest::newRow("paragraphs") << "<p>审计 一</p><p>二 审计</p><p>无</p>" << "审计" << 2;
        QTest::newRow("case ignored") << "<p>Audit AUDIT audit</p>" << "aUdIt" << 3;
        QTest::newRow("table cells and frames") << "<p>甲</p><table><tr><td>x审计</td><td>审计</td></tr></table><p>审计</p>"
                                                << "审计" << 3;
        QTest::newRow("list items") << "<ul><li>一 审计</li><li><ul><li>审计</li></ul></li></ul>" << "审计" << 2;
        QTest::newRow("no-break space") << "<p>第一&nbsp;条</p>" << "第一 条" << 1;
        QTest::newRow("not across blocks") << "<p>审</p><p>计</p>" << "审计" << 0;
        QTest::newRow("not across a line break") << "<p>审<br>计</p>" << "审计" << 0;
        QTest::newRow("none overlapping") << "<p>aaaa</p>" << "aa" << 2;
        QTest::newRow("surrogate pairs") << "<p>😀x😀</p>" << "😀" << 2;
        QTest::newRow("nothing to find") << "<p>审计</p>" << "" << 0;
    }

    void findMatchesWhereTheDocumentHasThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, needle);
        QFETCH(int, count);
        const QList<QString> texts {DocFind::pieceText(html), DocFind::pieceText("<p>前</p>" + html)};
        const QList<DocFind::Match> matches = DocFind::findAll(texts, needle);
        QCOMPARE(matches.size(), 2 * count);
        QTextDocument documents[2];
        documents[0].setHtml(html);
        documents[1].setHtml("<p>前</p>" + html);
        for (const DocFind::Match &match : matches) {
            QTextCursor cursor(&documents[match.piece]);
            cursor.setPosition(match.start);
            cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
            QCOMPARE(cursor.selectedText().replace(QChar::Nbsp, ' ').toCaseFolded(), needle.toCaseFolded());
        }
    }
};

QTEST_MAIN(TestRichTextPieces)
#include "tst_richtextpieces.moc"
