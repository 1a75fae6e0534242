#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "richtext.h"

#include <QTest>

// The HTML to Markdown conversion of document bodies.
class TestHtmlToMarkdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");

        QTest::newRow("paragraphs") << "<p>甲</p>\n<p>乙 丙</p>"
                                    << "甲\n\n乙 丙";
        QTest::newRow("implied paragraph ends") << "<p>甲<p>乙<div>丙</div>"
                                                << "甲\n\n乙\n\n丙";
        QTest::newRow("white space collapses") << "<p>  a \n\t b  </p>"
                                               << "a b";
        QTest::newRow("line breaks are kept") << "<p>第一行<br>第二行<br/>第三行</p>"
                                              << "第一行\\\n第二行\\\n第三行";
        QTest::newRow("two breaks make a paragraph") << "a<br><br>\n<br>b"
                                                     << "a\n\nb";
        QTest::newRow("headings") << "<h1>中华人民共和国审计法</h1><h3> 第一章 <b>总则</b></h3>"
                                  << "# 中华人民共和国审计法\n\n### 第一章 **总则**";
        QTest::newRow("emphasis") << "<p><strong>第一条</strong> 为了<em>加强</em>监督</p>"
                                  << "**第一条** 为了*加强*监督";
        QTest::newRow("emphasis ending in full-width punctuation") << "<p><b>（一）</b>预算执行</p>"
                                                                   << "<strong>（一）</strong>预算执行";
        QTest::newRow("spaces move out of emphasis") << "a<b> 重点 </b>b"
                                                     << "a **重点** b";
        QTest::newRow("nested emphasis") << "<b><i>x</i></b>"
                                         << "**<em>x</em>**";
        QTest::newRow("adjacent bold runs") << "<b>a</b><b>b</b>"
                                            << "<strong>a</strong>**b**";
        QTest::newRow("emphasis across a break") << "<b>a<br>b</b>"
                                                 << "**a**\\\n**b**";
        QTest::newRow("strike-through") << "<s>废止</s>条款"
                                        << "~~废止~~条款";
        QTest::newRow("bullet list") << "<ul><li>甲</li><li>乙</li></ul>"
                                     << "- 甲\n- 乙";
        QTest::newRow("ordered list with start") << "<ol start=\"3\"><li>甲<li>乙</ol>"
                                                 << "3. 甲\n4. 乙";
        QTest::newRow("nested list") << "<ul><li>甲<ul><li>乙</li></ul></li><li>丙</li></ul>"
                                     << "- 甲\n  - 乙\n- 丙";
        QTest::newRow("list item with paragraphs") << "<ol><li><p>甲</p><p>乙</p></li></ol>"
                                                   << "1. 甲\n\n   乙";
        QTest::newRow("task items")
            << "<ul><li><input type=checkbox checked> 完成</li><li><input type=\"checkbox\">待办</li></ul>"
            << "- [x] 完成\n- [ ] 待办";
        QTest::newRow("table") << "<table><tr><th>项目</th><th>金额</th></tr><tr><td>a|b</td><td>1<br>2</td></"
                                  "tr><tr><td>c</td></tr></table>"
                               << "| 项目 | 金额 |\n| --- | --- |\n| a\\|b | 1<br>2 |\n| c |  |";
        QTest::newRow("table with sections and colspan") << "<table><thead><tr><td "
                                                            "colspan=2>合计</td></tr></thead><tbody><tr><td><p>x</"
                                                            "p><p>y</p></td><td><b>z</b></td></tr></tbody></table>"
                                                         << "| 合计 |  |\n| --- | --- |\n| x<br>y | **z** |";
        QTest::newRow("one-cell layout table") << "<table><tr><td><p>甲</p><p>乙</p></td></tr></table>"
                                               << "甲\n\n乙";
        QTest::newRow("block quote") << "<blockquote><p>甲</p><p>乙</p></blockquote><p>丙</p>"
                                     << "> 甲\n>\n> 乙\n\n丙";
        QTest::newRow("preformatted") << "<pre>\na &lt; b\n  c</pre>"
                                      << "```\na < b\n  c\n```";
        QTest::newRow("inline code") << "用 <code>a*b</code> 计算"
                                     << "用 `a*b` 计算";
        QTest::newRow("rule") << "<p>甲</p><hr><p>乙</p>"
                              << "甲\n\n---\n\n乙";
        QTest::newRow("links") << "<a href=\"http://x.example/a b\">法规</a> <a href=\"javascript:go()\">点</a>"
                               << "[法规](http://x.example/a%20b) 点";
        QTest::newRow("Markdown characters are escaped")
            << "<p>*x* _y_ #z [w] &lt;v&gt; a|b `c` ~d~ &amp;</p>"
            << "\\*x\\* \\_y\\_ \\#z \\[w\\] \\<v\\> a\\|b \\`c\\` \\~d\\~ \\&";
        QTest::newRow("line starts that would open blocks") << "<p>- a</p><p>+ b</p><p>2020. c</p><p>=</p>"
                                                            << "\\- a\n\n\\+ b\n\n2020\\. c\n\n\\=";
        QTest::newRow("references") << "&nbsp;&#x4E2D;&#25991;&copy;&bogus;"
                                    << QString::fromUtf8("\u00a0中文©\\&bogus;");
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
        QCOMPARE(htmlToMarkdown(html), markdown);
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
        QVERIFY(summary.bold.contains(QStringLiteral("（一）")));
        QCOMPARE(summary.italic, QStringList {QStringLiteral("乙")});
        QCOMPARE(summary.listItems, 2);
        QCOMPARE(summary.tables, QList<QSize> {QSize(2, 2)});
        QVERIFY2(summary.text.contains(QStringLiteral("第一行\u2028第二行")), qPrintable(summary.text));
        QVERIFY(summary.text.contains(QStringLiteral("1\u20282")));
        for (const char *markup : {"*", "|", "<", "#"})
            QVERIFY2(!summary.text.contains(QLatin1String(markup)), markup);
    }
};

QTEST_MAIN(TestHtmlToMarkdown)
#include "tst_htmltomarkdown.moc"
