/*
 * Checks htmlToMarkdown by comparing its output with exact Markdown, and by passing that output
 * through renderMarkdown into a QTextDocument to see what a reader gets. Qt Test runs each slot
 * ending in _data first and then calls the slot of the same name once per row, handing over the
 * columns through QFETCH. Small hand-written documents pin the exact form of the output, while
 * documents filled with numbered tokens, some of them random, show that text survives both steps
 * whatever the markup looks like. Further tests bound the size of the output and the time spent on
 * long input.
 */
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "richtext.h"
#include "sampledocs.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Fills every "@" of a template with its own token: w0x, w1x, ...
QString withTokens(QString html, QStringList &tokens)
{
    // The number is the size of the list before the append, so with an empty list "@a@" becomes
    // "w0xaw1x". The closing "x" matters because tokens are later looked up as substrings: "w1"
    // would be found inside "w10", but "w1x" is not inside "w10x". Letters and digits need no
    // Markdown escape, so a token can be searched for unchanged in the output.
    QString out;
    for (const QChar c : html) {
        if (c != u'@') {
            out.append(c);
            continue;
        }
        tokens.append(QStringLiteral("w%1x").arg(tokens.size()));
        out.append(tokens.constLast());
    }
    return out;
}

// A document of random markup around tokens, with end tags left out or out of place, and
// characters that mean something to Markdown or to the converter itself.
QString randomDocument(quint32 seed)
{
    // Start and end tags are separate pieces, so a draw can open what is never closed and close
    // what was never opened.
    static const QStringList pieces {"<p>", "</p>", "<div>", "</div>", "<br>", "<b>", "</b>", "<i>", "</i>", "<s>",
        "</s>", "<code>", "</code>", "<a href=\"http://x.example/\">", "<a href=\"#top\">", "</a>", "<h2>", "</h2>",
        "<ul>", "</ul>", "<ol>", "</ol>", "<li>", "</li>", "<dl>", "<dt>", "<dd>", "</dl>", "<blockquote>",
        "</blockquote>", "<pre>", "</pre>", "<hr>", "<table>", "</table>", "<caption>", "<thead>", "<tbody>", "<tfoot>",
        "</tbody>", "<tr>", "</tr>", "<td>", "</td>", "<th>", "<td colspan=9>", "<span>", "</span>", "<font>",
        "<center>", "<input type=checkbox>", "&amp;", "&", " < ", ">", " ", "\n", "\uE000", "\uE001", "\uE006",
        "<a href=\"\uE001\uE000x\">", "<em>", "</em>", "`", "**", "|"};
    // The same seed gives the same sequence, so a failing row can be repeated from the seed in its
    // name.
    QRandomGenerator random(seed);
    QString html;
    // One draw in three on average is a token, about 100 of the 300. A piece takes a second draw
    // from the generator, so adding or removing a piece changes the document that a given seed
    // stands for.
    for (int n = 0; n < 300; ++n)
        html += random.bounded(3) == 0 ? QStringLiteral("@") : pieces.at(int(random.bounded(pieces.size())));
    return html;
}

} // namespace

// The HTML to Markdown conversion of document bodies.
class TestHtmlToMarkdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data()
    {
        // The column names must match the variable names in QFETCH, and each row must stream its
        // values in the order the columns are added here.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");

        QTest::newRow("paragraphs") << "<p>甲</p>\n<p>乙 丙</p>"
                                    << "甲\n\n乙 丙";
        // A new <p> or <div> ends the open paragraph, so no end tag is needed for the blank line
        // between blocks.
        QTest::newRow("implied paragraph ends") << "<p>甲<p>乙<div>丙</div>"
                                                << "甲\n\n乙\n\n丙";
        QTest::newRow("white space collapses") << "<p>  a \n\t b  </p>"
                                               << "a b";
        // The C++ literal "\\\n" is one backslash and a newline, which is a hard line break in
        // Markdown; a bare newline would be a soft break and could be shown as a space.
        QTest::newRow("line breaks are kept") << "<p>第一行<br>第二行<br/>第三行</p>"
                                              << "第一行\\\n第二行\\\n第三行";
        // Three breaks with white space among them still give a single blank line.
        QTest::newRow("two breaks make a paragraph") << "a<br><br>\n<br>b"
                                                     << "a\n\nb";
        QTest::newRow("headings") << "<h1>中华人民共和国审计法</h1><h3> 第一章 <b>总则</b></h3>"
                                  << "# 中华人民共和国审计法\n\n### 第一章 **总则**";
        QTest::newRow("emphasis") << "<p><strong>第一条</strong> 为了<em>加强</em>监督</p>"
                                  << "**第一条** 为了*加强*监督";
        // In CommonMark a closing "**" that follows punctuation and comes right before a letter
        // does not close, so the asterisks would be shown as text. Here "）" comes before the end
        // and "预" after it, hence the tags.
        QTest::newRow("emphasis ending in full-width punctuation") << "<p><b>（一）</b>预算执行</p>"
                                                                   << "<strong>（一）</strong>预算执行";
        // "** 重点 **" would not be emphasis, because an opening delimiter must not be followed by
        // white space. The spaces are kept, but outside the asterisks.
        QTest::newRow("spaces move out of emphasis") << "a<b> 重点 </b>b"
                                                     << "a **重点** b";
        // Asterisks for both levels would run together as "***x***", so the inner level is written
        // with tags.
        QTest::newRow("nested emphasis") << "<b><i>x</i></b>"
                                         << "**<em>x</em>**";
        // Two runs in asterisks would meet as "**a****b**", whose middle is one run of four; tags
        // on the first run keep them apart.
        QTest::newRow("adjacent bold runs") << "<b>a</b><b>b</b>"
                                            << "<strong>a</strong>**b**";
        // The emphasis is closed before the break and opened again after it, so each line carries
        // its own pair of delimiters.
        QTest::newRow("emphasis across a break") << "<b>a<br>b</b>"
                                                 << "**a**\\\n**b**";
        QTest::newRow("strike-through") << "<s>废止</s>条款"
                                        << "~~废止~~条款";
        QTest::newRow("bullet list") << "<ul><li>甲</li><li>乙</li></ul>"
                                     << "- 甲\n- 乙";
        // Numbering counts on from the start attribute, and the second <li> ends the first.
        QTest::newRow("ordered list with start") << "<ol start=\"3\"><li>甲<li>乙</ol>"
                                                 << "3. 甲\n4. 乙";
        // The inner list is indented by two spaces, the width of "- ", which is what makes it part
        // of the item above.
        QTest::newRow("nested list") << "<ul><li>甲<ul><li>乙</li></ul></li><li>丙</li></ul>"
                                     << "- 甲\n  - 乙\n- 丙";
        // The second paragraph is indented by three spaces, the width of "1. "; with less it would
        // fall outside the item.
        QTest::newRow("list item with paragraphs") << "<ol><li><p>甲</p><p>乙</p></li></ol>"
                                                   << "1. 甲\n\n   乙";
        // One space follows the box whether or not the HTML has one, and the attribute value may
        // be quoted or bare.
        QTest::newRow("task items")
            << "<ul><li><input type=checkbox checked> 完成</li><li><input type=\"checkbox\">待办</li></ul>"
            << "- [x] 完成\n- [ ] 待办";
        // A Markdown row is a single line, so a break in a cell becomes <br>, and a pipe in the
        // text is escaped lest it end the cell. The last row has one cell and is padded to the two
        // columns of the header.
        QTest::newRow("table") << "<table><tr><th>项目</th><th>金额</th></tr><tr><td>a|b</td><td>1<br>2</td></"
                                  "tr><tr><td>c</td></tr></table>"
                               << "| 项目 | 金额 |\n| --- | --- |\n| a\\|b | 1<br>2 |\n| c |  |";
        // The spanned column appears as an empty cell, and two paragraphs in one cell are joined
        // by <br>.
        QTest::newRow("table with sections and colspan") << "<table><thead><tr><td "
                                                            "colspan=2>合计</td></tr></thead><tbody><tr><td><p>x</"
                                                            "p><p>y</p></td><td><b>z</b></td></tr></tbody></table>"
                                                         << "| 合计 |  |\n| --- | --- |\n| x<br>y | **z** |";
        QTest::newRow("one-cell layout table") << "<table><tr><td><p>甲</p><p>乙</p></td></tr></table>"
                                               << "甲\n\n乙";
        // The blank line inside the quote needs its own ">", otherwise the quote would end there
        // and a second one begin.
        QTest::newRow("block quote") << "<blockquote><p>甲</p><p>乙</p></blockquote><p>丙</p>"
                                     << "> 甲\n>\n> 乙\n\n丙";
        // The newline right after <pre> is dropped, as in HTML. References are decoded and the
        // indentation stays, but nothing is escaped, since a backslash inside a fence would be
        // shown.
        QTest::newRow("preformatted") << "<pre>\na &lt; b\n  c</pre>"
                                      << "```\na < b\n  c\n```";
        QTest::newRow("inline code") << "用 <code>a*b</code> 计算"
                                     << "用 `a*b` 计算";
        // The blank line before "---" is essential: directly under "甲" the dashes would turn that
        // line into a heading.
        QTest::newRow("rule") << "<p>甲</p><hr><p>乙</p>"
                              << "甲\n\n---\n\n乙";
        // A space would end the address, so it is written as %20. The javascript address is
        // dropped and its text stays as plain text.
        QTest::newRow("links") << "<a href=\"http://x.example/a b\">法规</a> <a href=\"javascript:go()\">点</a>"
                               << "[法规](http://x.example/a%20b) 点";
        QTest::newRow("Markdown characters are escaped")
            << "<p>*x* _y_ #z [w] &lt;v&gt; a|b `c` ~d~ &amp;</p>"
            << "\\*x\\* \\_y\\_ \\#z \\[w\\] \\<v\\> a\\|b \\`c\\` \\~d\\~ \\&";
        // Without the backslash, "!" and the "[" after it would make an image of the link.
        QTest::newRow("exclamation mark before a link") << "<p>见下图!<a href=\"http://x.example/i.png\">图</a></p>"
                                                        << "见下图\\![图](http://x.example/i.png)";
        // These characters matter only at the start of a line. For "2020." the dot is escaped,
        // because a backslash before a digit is shown as a backslash.
        QTest::newRow("line starts that would open blocks") << "<p>- a</p><p>+ b</p><p>2020. c</p><p>=</p>"
                                                            << "\\- a\n\n\\+ b\n\n2020\\. c\n\n\\=";
        // Named, hexadecimal and decimal references are decoded, and the no-break space survives
        // at the start where an ordinary space would be dropped. An unknown name stays as text
        // with its "&" escaped.
        QTest::newRow("references") << "&nbsp;&#x4E2D;&#25991;&copy;&bogus;"
                                    << QString::fromUtf8("\u00a0中文©\\&bogus;");
        // The "<" in the script must not be taken for a tag, or the text after it could be
        // swallowed. The image leaves nothing behind, not even its alt text.
        QTest::newRow("hidden content and images")
            << "<style>p{}</style><script>x<y</script><!-- c --><p>甲<img src=\"http://x/i.png\" alt=\"图\"></p>"
            << "甲";
        QTest::newRow("unclosed tags") << "<div><p><b>甲"
                                       << "**甲**";
        QTest::newRow("text without markup") << "N/A"
                                             << "N/A";
        QTest::newRow("empty") << ""
                               << "";
    }

    void convert()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        // The comparison is exact, so an extra newline at the end would fail too.
        QCOMPARE(htmlToMarkdown(html), markdown);
    }

    void privateUseCharacters_data()
    {
        // The converter's own marks for emphasis lie in the private use area; a document's
        // characters from there are never read as marks.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("shown"); // texts the rendered document shows

        // The character reference is decoded inside the attribute, so the mark reaches the address
        // although the HTML source does not contain it.
        QTest::newRow("link address of one mark") << "<a href=\"&#xE001;\">x</a>"
                                                  << "[x](\uE001)" << QStringList {"x"};
        // The address is not visible text, so "abc", "x" and "def" must be shown as one unbroken
        // string.
        QTest::newRow("link address of marks between text")
            << "abc<a href=\"&#xE001;&#xE000;y&#xE001;\">x</a>def"
            << "abc[x](\uE001\uE000y\uE001)def" << QStringList {"abcxdef"};
        QTest::newRow("raw mark in a link address") << "<a href='a\uE001b'>x</a>"
                                                    << "[x](a\uE001b)" << QStringList {"x"};
        QTest::newRow("text") << "<p>\uE000甲\uE001乙\uE006</p>"
                              << "\uE000甲\uE001乙\uE006" << QStringList {"\uE000甲\uE001乙\uE006"};
        // To CommonMark a private use character is neither white space nor punctuation, so the
        // closing asterisks work right before "y" and no tags are expected.
        QTest::newRow("bold text") << "<b>\uE001x\uE000</b>y"
                                   << "**\uE001x\uE000**y" << QStringList {"\uE001x\uE000y"};
        QTest::newRow("link text") << "<a href=\"http://x.example/\">\uE003</a>"
                                   << "[\uE003](http://x.example/)" << QStringList {"\uE003"};
        QTest::newRow("inline code") << "<code>\uE000a\uE001</code>"
                                     << "`\uE000a\uE001`" << QStringList {"\uE000a\uE001"};
        // The two lines are looked up separately, so the check does not depend on how the document
        // divides them.
        QTest::newRow("code block") << "<pre>\uE002\n\uE003</pre>"
                                    << "```\n\uE002\n\uE003\n```" << QStringList {"\uE002", "\uE003"};
        QTest::newRow("table cell") << "<table><tr><td>\uE000<td>\uE001</table>"
                                    << "| \uE000 | \uE001 |\n| --- | --- |" << QStringList {"\uE000", "\uE001"};
        QTest::newRow("heading") << "<h2>\uE004x\uE005</h2>"
                                 << "## \uE004x\uE005" << QStringList {"\uE004x\uE005"};
    }

    void privateUseCharacters()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        QFETCH(QStringList, shown);
        const QString converted = htmlToMarkdown(html);
        QCOMPARE(converted, markdown);
        QTextDocument document;
        document.setHtml(renderMarkdown(converted));
        // toRawText keeps the characters the document stores, while toPlainText would replace
        // some, such as no-break spaces and line separators.
        const QString text = document.toRawText();
        for (const QString &expected : shown)
            QVERIFY2(text.contains(expected), qPrintable(text));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");

        // HTML lets a table leave out the end tags of its cells, rows and sections.
        QTest::newRow("rows without end tags") << "<table><tr><td>a<td>b<tr><td>c<td>d</table>"
                                               << "| a | b |\n| --- | --- |\n| c | d |";
        QTest::newRow("sections without end tags")
            << "<table><thead><tr><th>项目<th>金额<tbody><tr><td>收入<td>100<tr><td>支出<td>50"
            << "| 项目 | 金额 |\n| --- | --- |\n| 收入 | 100 |\n| 支出 | 50 |";
        // With no <table> open, row and cell tags form no table, and each cell's text becomes a
        // paragraph.
        QTest::newRow("sections without a table")
            << "<thead><tr><th>项目<th>金额<tbody><tr><td>收入<td>100<tr><td>支出<td>50"
            << "项目\n\n金额\n\n收入\n\n100\n\n支出\n\n50";
        // Cells placed straight in the table make up a row of their own until the next <tr>.
        QTest::newRow("cells without a row") << "<table><td>a<td>b<tr><td>c</table>"
                                             << "| a | b |\n| --- | --- |\n| c |  |";
        // The <tr> ends the open <div> together with its cell and row.
        QTest::newRow("a row start inside a cell's block") << "<table><tr><td><div>a<tr><td>b</table>"
                                                           << "| a |\n| --- |\n| b |";
        // The inner table's rows do not end the outer row. They become lines within the cell,
        // joined by <br>, and "d" after the inner table still belongs to the first cell.
        QTest::newRow("a table in a cell keeps its own rows")
            << "<table><tr><td>a<table><tr><td>b<tr><td>c</table>d<td>e</table>"
            << "| a<br>b<br>c<br>d | e |\n| --- | --- |";
        // Text in a table outside any cell is shown before the table, as browsers do.
        QTest::newRow("paragraph after a cell, table not closed") << "<table><tr><td>a</td><p>b</p>"
                                                                  << "b\n\na";
        // The stray pieces 甲, 乙, 丙, 丁 and 戊 are joined in source order into one paragraph, while 己
        // comes after the end of the table and stays behind it.
        QTest::newRow("text between rows and cells")
            << "<table>甲<tr>乙<td>a</td>丙<td>b</td></tr>丁<tbody>戊<tr><td>c</table>己"
            << "甲乙丙丁戊\n\n| a | b |\n| --- | --- |\n| c |  |\n\n己";
        // "</tr>" ends the open cell as well, which leaves "b" outside any cell and so ahead of
        // the table. The "</td>" then has nothing to close, and "c" starts a second row instead of
        // standing beside "a".
        QTest::newRow("end tags of another table part") << "<table><tr><td>a</tr>b</td><td>c</table>"
                                                        << "b\n\n| a |\n| --- |\n| c |";
        // Spans keep later cells in their columns but never widen the table.
        QTest::newRow("span wider than the table") << "<table><tr><td colspan=64>标题<tr><td>a<td>b<td>c</table>"
                                                   << "| 标题 |  |  |\n| --- | --- | --- |\n| a | b | c |";
        // "b" takes columns two and three, so "c" lands in the fourth, above "4".
        QTest::newRow("span inside a row") << "<table><tr><td>a<td colspan=2>b<td>c<tr><td>1<td>2<td>3<td>4</table>"
                                           << "| a | b |  | c |\n| --- | --- | --- | --- |\n| 1 | 2 | 3 | 4 |";
        // Rows far narrower than the row above them start a table of their own rather than
        // being padded to its width.
        QTest::newRow("wide row over narrow rows")
            << "<table><tr><td>1<td>2<td>3<td>4<td>5<td>6<tr><td>a<tr><td>b<tr><td>c<tr><td>d</table>"
            << "| 1 | 2 | 3 | 4 | 5 | 6 |\n| --- | --- | --- | --- | --- | --- |\n| a |  |  |  |  |  |\n\n"
               "| b |\n| --- |\n| c |\n| d |";
    }

    void tables()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        QCOMPARE(htmlToMarkdown(html), markdown);
    }

    void everyTextIsKept_data()
    {
        // "@" marks a text position; each gets a token that must reach the rendered document.
        QTest::addColumn<QString>("html");

        QTest::newRow("paragraphs and breaks") << "@<p>@</p>@<br>@<div>@</div>@<hr>@";
        // The start value is not a number, which must not cost the item its text.
        QTest::newRow("lists") << "<ul><li>@<li>@<ul><li>@</ul>@</ul><ol start=x><li>@</ol>@<dl><dt>@<dd>@</dl>@";
        QTest::newRow("list content that is no item") << "<ul>@<p>@</p><ol>@<li>@</ol>@</ul>";
        // Some of these addresses may not yield a link, but the text inside them has to stay
        // either way.
        QTest::newRow("emphasis, links and code")
            << "<b>@<i>@</i>@</b><s>@</s><a href='http://x/'>@<b>@</b></a><a href=''>@</a><a href='#a'>@</a>"
               "<a href='javascript:x'>@</a><code>@</code><tt>@ @</tt>";
        QTest::newRow("emphasis and links around blocks") << "<b>@<p>@</p>@</b><a href='http://x/'>@<div>@</div>@</a>";
        QTest::newRow("headings") << "<h1>@</h1><h2>@<br>@</h2><h6><b>@</b><a href='http://x/'>@</a></h6>";
        QTest::newRow("quotes and code blocks")
            << "<blockquote>@<p>@</p><blockquote>@</blockquote></blockquote><pre>@\n@</pre>";
        QTest::newRow("table parts") << "<table><caption>@</caption><thead><tr><th>@<th>@<tbody><tr><td>@<td>@"
                                        "<tfoot><tr><td>@</table>@";
        QTest::newRow("text in a table outside cells") << "<table>@<tr>@<td>@</td>@</tr>@<tbody>@<tr><td>@</table>@";
        QTest::newRow("blocks in cells") << "<table><tr><td><p>@</p><ul><li>@</ul><h3>@</h3><pre>@</pre>"
                                            "<blockquote>@</blockquote><td>@<table><tr><td>@<td>@</table>@</table>";
        QTest::newRow("table left open") << "<table><tr><td>@</td><p>@</p>@";
        QTest::newRow("one-cell table") << "<table><tr><td><p>@</p>@</td></tr></table>@";
        QTest::newRow("spans") << "<table><tr><td colspan=64>@<tr><td>@<td>@<td colspan=3>@<td rowspan=2>@</table>";
        // Padding all 41 rows to 40 columns would make 1640 cells for 80 texts; however the rows
        // are divided into tables, none of the texts may be lost.
        QTest::newRow("ragged table") << "<table><tr>" + QStringLiteral("<td>@").repeated(40)
                + QStringLiteral("<tr><td>@").repeated(40) + "</table>";
        QTest::newRow("table parts outside a table") << "<tr><td>@<td>@<tr><td>@<thead><th>@</th>@";
        QTest::newRow("stray end tags") << "@</p>@</td>@</tr>@</table>@</li>@</ul>@</div>@</b>@</h1>@";
        QTest::newRow("other elements") << "<font>@</font><span>@<sup>@</sup></span><center>@</center>"
                                           "<label>@</label><button>@</button><u>@</u>";
        // Markup inside a text area is plain text, so its <b> opens nothing, and the last text
        // area runs to the end of the document.
        QTest::newRow("fallback content and text areas")
            << "<noscript>@<p>@</p></noscript>@<object data='x'>@<b>@</b></object>@<textarea>@ <b>@</textarea>@"
               "<textarea>@";
        QTest::newRow("task items") << "<ul><li><input type=checkbox>@<li><input type=checkbox checked> @</ul>";
        // After the tokens are filled in, "&@" reads "&w4x", which looks like the start of a
        // reference but has no semicolon; it must not swallow the token.
        QTest::newRow("references") << "@&amp;@&#x41;@&bogus;@&@&#;@";
        // The inner text sits under 250 open elements, and the last token checks that text after
        // their end tags is kept too.
        QTest::newRow("nesting beyond the depth limit")
            << QStringLiteral("<div>").repeated(250) + "@<p>@</p>" + QStringLiteral("</div>").repeated(250) + "@";
        QTest::newRow("deep lists") << QStringLiteral("<ul><li>@").repeated(40);
        QTest::newRow("deep quotes") << QStringLiteral("<blockquote>@<p>@").repeated(40);
        // Each table opens in the second cell of the one before it, and none is closed.
        QTest::newRow("tables in tables") << QStringLiteral("<table><tr><td>@<td>@").repeated(30);
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::addRow("random document %u", seed) << randomDocument(seed);
    }

    void everyTextIsKept()
    {
        QFETCH(QString, html);
        QStringList tokens;
        // This call also fills the token list, so it has to come before the loop below.
        const QString markdown = htmlToMarkdown(withTokens(html, tokens));
        QTextDocument document;
        document.setHtml(renderMarkdown(markdown));
        const QString shown = document.toRawText();
        for (const QString &token : std::as_const(tokens)) {
            // Checking the Markdown first shows which step lost a token: a failure here points to
            // the conversion, one on the next check to the rendering. Neither check looks at the
            // order of the tokens or at repeats.
            QVERIFY2(markdown.contains(token), qPrintable(token + u'\n' + markdown));
            QVERIFY2(shown.contains(token), qPrintable(token + u'\n' + markdown));
        }
    }

    void outputInProportion_data()
    {
        QTest::addColumn<QString>("html");

        // One row of 175 cells spanning 64 columns each over 175 narrow rows: 7 KB.
        QTest::newRow("wide spans over narrow rows") << "<table><tr>" + QStringLiteral("<td colspan=64>x").repeated(175)
                + QStringLiteral("<tr><td>y").repeated(175) + "</table>";
        // Each row is 20 characters of HTML, about 40,000 in all, which allows some 160,000
        // characters of Markdown. Padding each row to 64 columns would add 63 empty cells of three
        // characters, about 378,000 over 2000 rows, and fail.
        QTest::newRow("a span in every row")
            << "<table>" + QStringLiteral("<tr><td colspan=64>x").repeated(2000) + "</table>";
        using SampleDocs::Shape;
        for (Shape shape : {Shape::LawText, Shape::Blocks, Shape::Table, Shape::SpannedTable, Shape::RaggedTable,
                 Shape::BareAmpersands, Shape::DeepNesting})
            QTest::newRow(SampleDocs::shapeName(shape)) << SampleDocs::shapeHtml(shape, 100 * 1000);
    }

    void outputInProportion()
    {
        // Markdown and rich text grow with the document, never with the product of its parts.
        QFETCH(QString, html);
        const QString markdown = htmlToMarkdown(html);
        // Both sizes count UTF-16 units, so Chinese text weighs the same on either side.
        QVERIFY2(markdown.size() <= 4 * html.size(), qPrintable(QString::number(markdown.size())));
        const QString rendered = renderMarkdown(markdown);
        // The limit is again set against the HTML, not the Markdown, so growth in the two steps
        // cannot multiply beyond it.
        QVERIFY2(rendered.size() <= 8 * html.size(), qPrintable(QString::number(rendered.size())));
    }

    void longRunsOfAmpersands()
    {
        // Each "&" looks only a few characters ahead for the end of a reference; were it to look
        // to the end of the text, 8 MB of them would not finish within the test's time.
        const QString html = QStringLiteral("&").repeated(8 * 1000 * 1000);
        const QString markdown = htmlToMarkdown(html);
        // Each "&" becomes "\&", so 8 million characters must give exactly 16 million. Comparing
        // sizes also keeps a failure message short.
        QCOMPARE(markdown.size(), 2 * html.size());
        QVERIFY(markdown.startsWith(QLatin1StringView("\\&\\&")));
    }

    void renderedStructure()
    {
        // What the viewer shows: the structure survives the Markdown step.
        const QString html
            = QStringLiteral("<h2>第二章</h2><p><strong>（一）</strong>第一行<br>第二行</p>"
                             "<ul><li>甲</li><li><em>乙</em></li></ul>"
                             "<table><tr><th>项目</th><th>金额</th></tr><tr><td>收入</td><td>1<br>2</td></tr></table>");
        QTextDocument document;
        document.setHtml(renderMarkdown(htmlToMarkdown(html)));
        const RichTextSummary summary = RichTextSummary::of(document);
        QCOMPARE(summary.headings, QStringList {QStringLiteral("第二章")});
        // The check asks for this run among the bold ones rather than for an exact list, so bold
        // text elsewhere, as in table header cells, does no harm.
        QVERIFY(summary.bold.contains(QStringLiteral("（一）")));
        QCOMPARE(summary.italic, QStringList {QStringLiteral("乙")});
        QCOMPARE(summary.listItems, 2);
        QCOMPARE(summary.tables, QList<QSize> {QSize(2, 2)});
        // QTextDocument stores a line break within a paragraph as U+2028, so finding it here
        // proves that <br> neither split the paragraph nor turned into a space.
        QVERIFY2(summary.text.contains(QStringLiteral("第一行\u2028第二行")), qPrintable(summary.text));
        QVERIFY(summary.text.contains(QStringLiteral("1\u20282")));
        // None of these characters occurs in the text of the HTML above, so one that is shown must
        // be markup that was not interpreted.
        for (const char *markup : {"*", "|", "<", "#"})
            QVERIFY2(!summary.text.contains(QLatin1String(markup)), markup);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included at the end, after the class.
QTEST_MAIN(TestHtmlToMarkdown)
#include "tst_htmltomarkdown.moc"
