#include "datamodel.h"
#include "fakelawservice.h"
#include "feedback.h"
#include "richtext.h"
#include "sampledocs.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "testserver.h"
#include "viewerpush.h"

#include <algorithm>
#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QClipboard>
#include <QMimeData>
#include <QStyleHints>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextFrame>
#include <QTextTable>
#include <QTest>
#include <QWheelEvent>
#include <deployment.h>
#include <navigator.h>
#include <preferences.h>
#include <thememodel.h>

namespace {

const QString kLawPath = QStringLiteral("/lawapi/search/searchBydoc");
const QString kCasePath = QStringLiteral("/lawapi/search/searchAlkBydoc");

const QString kRichContent
    = QStringLiteral("<h2>第一章 总则</h2>"
                     "<p style=\"background-color: rgb(255, 255, 255);\"><strong>第一条</strong> "
                     "为了加强<em>审计监督</em>，<br>制定本法。</p>"
                     "<ol><li>预算执行</li><li>决算草案</li></ol>"
                     "<table><tr><th>项目</th><th>金额</th></tr><tr><td>收入</td><td>100<br>万元</td></tr>"
                     "<tr><td>支出</td><td>80</td></tr></table>");

} // namespace

// The law and case list screens and the document viewer in the real window.
class TestDocumentLists : public QObject
{
    Q_OBJECT
    ScreenHarness *m_screens = nullptr;
    TestServer *m_server = nullptr;
    FakeLawService m_service;
    QTemporaryDir m_dir;

    QList<RecordedRequest> requestsTo(const QString &path) const { return m_server->requestsTo(path); }

    bool shown(const QString &name) const { return m_screens->find(name) != nullptr; }

    QQuickItem *list() const { return m_screens->find("documentList"); }
    int rows() const { return list() ? list()->property("count").toInt() : 0; }

    qreal endOfList() const
    {
        QQuickItem *view = list();
        if (!view)
            qFatal("the document list is not shown");
        return view->property("originY").toReal() + view->property("contentHeight").toReal()
            + view->property("bottomMargin").toReal() - view->height();
    }

    bool open(const QString &route, const QString &screen)
    {
        Navigator::instance()->push(route);
        return QTest::qWaitFor([&] { return m_screens->topScreenName() == screen; });
    }

    bool back(const QString &screen)
    {
        return m_screens->click("backButton") && QTest::qWaitFor([&] { return m_screens->topScreenName() == screen; });
    }

    bool loaded(int count) const
    {
        return QTest::qWaitFor([&] { return rows() == count && !DataModel::create(nullptr, nullptr)->lawLoading(); });
    }

    // A piece of the document in the viewer on top, once the view has made it and laid it out
    // (a table's piece may wait a frame or more for its turn).
    QQuickItem *piece(int index) const
    {
        QQuickItem *item = nullptr;
        if (QQuickItem *body = m_screens->find("mdDocBody"))
            QMetaObject::invokeMethod(body, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item && item->property("laidOut").toBool() ? item : nullptr;
    }

    // The pieces the viewer on top has made so far (those in and near the view), in order.
    QList<QQuickItem *> documentPieces() const
    {
        QList<QQuickItem *> pieces;
        QQuickItem *body = m_screens->find("mdDocBody");
        for (int i = 0; body && i < body->property("count").toInt(); ++i) {
            if (QQuickItem *made = piece(i))
                pieces.append(made);
        }
        return pieces;
    }

    // The first row of the list that is fully in view.
    QQuickItem *firstVisibleRow() const
    {
        QQuickItem *view = list();
        if (!view)
            return nullptr;
        QList<QQuickItem *> pending = view->childItems();
        QQuickItem *best = nullptr;
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            pending.append(item->childItems());
            if (item->objectName() != QLatin1String("documentRow") || !item->isVisible())
                continue;
            const QPointF top = item->mapToItem(view, QPointF(0, 0));
            if (top.y() >= 0 && top.y() + item->height() <= view->height()
                && (!best || top.y() < best->mapToItem(view, QPointF(0, 0)).y()))
                best = item;
        }
        return best;
    }

    // Pushes a viewer for doc directly, as a list screen does.
    bool pushViewer(const QString &viewer, const DocItem &doc) { return ::pushViewer(*m_screens, viewer, doc); }


    // Where a position of a piece is drawn, in the window (the middle of its line).
    QPoint pointOf(QQuickItem *text, int position) const
    {
        QRectF rect;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
        return text->mapToScene(QPointF(rect.x() + 1, rect.y() + rect.height() / 2)).toPoint();
    }

    // What a piece shows selected.
    static QPair<int, int> shownSelection(QQuickItem *text)
    {
        return {text->property("selectionStart").toInt(), text->property("selectionEnd").toInt()};
    }

    // Opens the viewer on a document and waits until its first piece has the keyboard.
    bool openDocument(const QString &title, const QString &content)
    {
        if (!open("/law", "lawList"))
            return false;
        if (!pushViewer("MdDocDetail", DocItem {.title = title, .content = content, .time = {}, .unit = {}}))
            return false;
        const bool ok = QTest::qWaitFor([this] { return m_screens->isShowing("mdDocDetail") && !shown("mdDocPlaceholder") && piece(0)
                                           && piece(0)->hasActiveFocus(); });
        return ok;
    }

    // A law of numbered articles "第N条", some in tables and lists, long enough for many pieces.
    static QString articles(int count, bool tables = true)
    {
        QString html;
        for (int n = 1; n <= count; ++n) {
            if (tables && n % 7 == 0)
                html += QStringLiteral("<table><tr><th>条</th><th>内容</th></tr><tr><td>第%1条</td><td><em>表内</em>文字</td></tr></table>").arg(n);
            else if (n % 5 == 0)
                html += QStringLiteral("<ul><li>第%1条 列表</li></ul>").arg(n);
            else
                html += QStringLiteral("<p><strong>第%1条</strong> ").arg(n) + QString(120, QChar(0x6CD5)) + QStringLiteral("</p>");
        }
        return html;
    }

    QObject *selection() const { return m_screens->findObject("docSelection"); }

    // A table of 400 rows after a short paragraph.
    static QString longTable(int columns)
    {
        QString table = QStringLiteral("<p>附表</p><table><tr><th>序号</th><th>科目</th><th>说明</th>")
            + QStringLiteral("<th>列</th>").repeated(columns - 3) + QStringLiteral("</tr>");
        for (int row = 1; row <= 400; ++row) {
            table += QStringLiteral("<tr><td>%1</td><td>科目%1</td><td>%2</td>")
                         .arg(row)
                         .arg(QStringLiteral("说明文字").repeated(row % 9 + 1));
            for (int column = 3; column < columns; ++column)
                table += QStringLiteral("<td>%1</td>").arg(QStringLiteral("数").repeated((row + column) % 3 + 1));
            table += QStringLiteral("</tr>");
        }
        return table + QStringLiteral("</table>");
    }

private Q_SLOTS:
    // A function that failed half-way leaves its screens open: the next one still starts from
    // the login screen, so one failure is not reported again by every function after it.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        for (int tries = 0; tries < 10 && m_screens->topScreenName() != QLatin1String("loginScreen"); ++tries) {
            m_screens->pressKey(Qt::Key_Escape); // a menu or the find bar
            const QString before = m_screens->topScreenName();
            if (m_screens->click("backButton"))
                (void)QTest::qWaitFor([&] { return m_screens->topScreenName() != before; }, 2000);
        }
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useFreshPreferences(m_dir);
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        m_service.lawTotals = {{QString(), 120}, {QStringLiteral("审计"), 3}, {QStringLiteral("全部"), 3000000000}};
        m_service.caseTotals = {{QString(), 60}};
        m_service.content = kRichContent;
        m_service.delayMs = 400; // the first pages arrive late enough to see the empty state
        m_service.install(*m_server);
        Deployment::Settings settings;
        settings.lawApiBaseUrl = m_server->baseUrl();
        Deployment::setSettings(settings);

        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        QVERIFY(QTest::qWaitFor([this] { return m_screens->stackDepth() >= 2 && !m_screens->topScreenName().startsWith('<'); }));
    }

    void firstOpening()
    {
        QVERIFY(open("/law", "lawList"));
        QVERIFY(shown("loadingLabel"));
        QCOMPARE(m_screens->propertyOf("loadingLabelText", "text").toString(), QStringLiteral("加载中..."));
        QCOMPARE(m_screens->propertyOf("loadingLabelImage", "status").toInt(), 1); // Image.Ready: the law picture
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共0条"));
        QCOMPARE(m_screens->propertyOf("searchField", "placeholderText").toString(), QStringLiteral("输入检索关键字"));
        m_screens->screenshot("law-list-empty");

        QVERIFY(loaded(50));
        m_service.delayMs = 0;
        QVERIFY(!shown("loadingLabel"));
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共120条"));
        QCOMPARE(m_screens->propertyOf("loadingTileText", "text").toString(), QStringLiteral("加载中...  "));
        QVERIFY(shown("loadingTileIndicator"));
        QCOMPARE(m_screens->propertyOf("documentTitle", "text").toString(), QStringLiteral("全部#0"));
        QCOMPARE(m_screens->propertyOf("documentSubtitle", "text").toString(), QStringLiteral("审计署  2020-01-02"));
        // Creating the model asked for one page of each library; opening the screen nothing more.
        QCOMPARE(m_server->requestCount(), 2);
        QCOMPARE(requestsTo(kCasePath).size(), 1);
        QCOMPARE(requestsTo(kLawPath).size(), 1);
        m_screens->screenshot("law-list-loaded");
    }

    void scrollingShortOfTheEndLoadsNothing()
    {
        list()->setProperty("contentY", endOfList() - 1);
        // The list asks as it scrolls, and a load shows the overlay at once.
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(requestsTo(kLawPath).size(), 1);
        QCOMPARE(rows(), 50);
    }

    void scrollingExactlyToTheEndLoadsTheNextPage()
    {
        list()->setProperty("contentY", endOfList());
        QVERIFY(loaded(100));
        QCOMPARE(requestsTo(kLawPath).constLast().query("start"), QStringLiteral("50"));
        QCOMPARE(requestsTo(kLawPath).constLast().query("content"), QString());
    }

    void endKeyLoadsTheLastPage()
    {
        list()->forceActiveFocus();
        m_screens->pressKey(Qt::Key_End);
        QVERIFY(loaded(120));
        QCOMPARE(requestsTo(kLawPath).constLast().query("start"), QStringLiteral("100"));
        QTRY_COMPARE(m_screens->propertyOf("loadingTileText", "text").toString(), QStringLiteral("已经没有了"));
        QVERIFY(!shown("loadingTileIndicator"));

        // Nothing remains: reaching the end again asks for nothing.
        m_screens->pressKey(Qt::Key_Home);
        m_screens->pressKey(Qt::Key_End);
        m_screens->pressKey(Qt::Key_PageDown);
        // Keys scroll at once, and a load would show the overlay at once.
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(requestsTo(kLawPath).size(), 3);
        QCOMPARE(list()->property("contentY").toReal(), endOfList());
        m_screens->screenshot("law-list-exhausted");
    }

    void documentOpensInTheMarkdownViewer_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void documentOpensInTheMarkdownViewer()
    {
        QFETCH(bool, dark);
        if ((ThemeModel::instance()->themeName() == QLatin1String("dark")) != dark)
            ThemeModel::instance()->toggleTheme();

        QQuickItem *row = firstVisibleRow();
        QVERIFY(row);
        QVERIFY(m_screens->click(row));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->topScreenName() == "mdDocDetail"; }));
        QVERIFY(m_screens->propertyOf("titleLabel", "text").toString().startsWith(QStringLiteral("全部#")));
        QVERIFY(!shown("mdDocPlaceholder"));

        const QList<QQuickItem *> pieces = documentPieces();
        QVERIFY(!pieces.isEmpty());
        RichTextSummary summary;
        // The document's pointer area selects its text with the mouse, across the pieces
        // (selectAcrossPiecesWithTheMouse drags it).
        QVERIFY(shown("mdDocPointer"));
        for (QQuickItem *text : pieces) {
            QVERIFY(text->property("readOnly").toBool());
            QCOMPARE(text->property("leftPadding").toReal(), 16.0);
            QCOMPARE(text->property("rightPadding").toReal(), 16.0);
            // The theme's text colour, as the window's Material foreground gives it.
            QCOMPARE(text->property("color").value<QColor>(), ThemeModel::instance()->themeData().textColor);
            summary += RichTextSummary::of(*text->property("textDocument").value<QQuickTextDocument *>()->textDocument());
        }
        QCOMPARE(pieces.constFirst()->property("topPadding").toReal(), 16.0);
        QCOMPARE(pieces.constLast()->property("bottomPadding").toReal(), 16.0);
        QCOMPARE(summary.headings, QStringList {QStringLiteral("第一章 总则")});
        QVERIFY(summary.bold.contains(QStringLiteral("第一条")));
        QCOMPARE(summary.italic, QStringList {QStringLiteral("审计监督")});
        QCOMPARE(summary.listItems, 2);
        QCOMPARE(summary.tables, QList<QSize> {QSize(3, 2)});
        QVERIFY(summary.text.contains(QStringLiteral("，\u2028制定本法。")));
        QVERIFY(summary.text.contains(QStringLiteral("100\u2028万元")));
        m_screens->screenshot("law-document");

        QVERIFY(back("lawList"));
        QCOMPARE(rows(), 120); // the list is as it was
    }

    // A screen reader meets the viewer's body as a read-only document named by its title and
    // reads it by line and paragraph; the keyboard starts in it, reaches it by Tab and moves
    // its caret.
    void documentIsReadAsADocument()
    {
        QQuickItem *row = firstVisibleRow();
        QVERIFY(row);
        QVERIFY(m_screens->click(row));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->topScreenName() == "mdDocDetail"; }));
        QQuickItem *text = m_screens->find("mdDocText");
        QTRY_VERIFY(text->hasActiveFocus());

        QAccessible::setActive(true);
        QAccessibleInterface *document = QAccessible::queryAccessibleInterface(text);
        QVERIFY(document);
        QCOMPARE(document->role(), QAccessible::Document);
        QCOMPARE(document->text(QAccessible::Name), m_screens->propertyOf("titleLabel", "text").toString());
        QVERIFY(document->state().readOnly);
        QVERIFY(document->state().focusable);
        QVERIFY(document->state().focused);
        QAccessibleTextInterface *reading = document->textInterface();
        QVERIFY(reading);
        QVERIFY(reading->characterCount() > 20);
        int start = -1;
        int end = -1;
        QCOMPARE(reading->textAtOffset(2, QAccessible::LineBoundary, &start, &end).trimmed(), QStringLiteral("第一章 总则"));
        QCOMPARE(start, 0);
        const QString paragraph = reading->textAfterOffset(2, QAccessible::ParagraphBoundary, &start, &end);
        QVERIFY2(paragraph.startsWith(QStringLiteral("第一条")), qPrintable(paragraph));
        QCOMPARE(reading->text(start, end), paragraph);

        // The arrow keys move the caret, and the screen reader follows it.
        m_screens->pressKey(Qt::Key_Down);
        QVERIFY(text->property("cursorPosition").toInt() > 0);
        QCOMPARE(reading->cursorPosition(), text->property("cursorPosition").toInt());

        // Tab from the back arrow reaches the document.
        m_screens->find("backButton")->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Tab);
        QVERIFY(text->hasActiveFocus());
        QVERIFY(back("lawList"));
    }

    // The viewer shows what the document holds and fetches nothing for it.
    void viewerFetchesNothing()
    {
        const int before = m_server->requestCount();
        DocItem doc{.title = QStringLiteral("带图片的文件"),
                    .content = "<p>正文<img src=\"" + m_server->baseUrl() + "/doc.png\"></p>"
                               "<p><a href=\"" + m_server->baseUrl() + "/page\">链接</a></p>",
                    .time = {},
                    .unit = {}};
        QVERIFY(pushViewer("MdDocDetail", doc));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->topScreenName() == "mdDocDetail"; }));
        QTRY_VERIFY(m_screens->propertyOf("mdDocText", "text").toString().contains(QStringLiteral("链接")));
        QTest::qWait(300); // time for a fetch, if one were made
        QCOMPARE(m_server->requestCount(), before);
        const bool wentBack = back("lawList");
        QVERIFY2(wentBack, qPrintable(m_screens->topScreenName()));
    }

    // Escape, Alt+Left and Backspace go back from the viewer and the list; in the search field
    // Backspace edits the text instead.
    void backKeys_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("screenAfter");
        QTest::newRow("Escape in the viewer") << "viewer" << int(Qt::Key_Escape) << 0 << "lawList";
        QTest::newRow("Alt+Left in the viewer") << "viewer" << int(Qt::Key_Left) << int(Qt::AltModifier) << "lawList";
        QTest::newRow("Backspace in the viewer") << "viewer" << int(Qt::Key_Backspace) << 0 << "lawList";
        QTest::newRow("Backspace in the search field") << "search" << int(Qt::Key_Backspace) << 0 << "lawList";
        QTest::newRow("Escape in the search field") << "search" << int(Qt::Key_Escape) << 0 << "loginScreen";
        QTest::newRow("Backspace in the list") << "list" << int(Qt::Key_Backspace) << 0 << "loginScreen";
    }

    void backKeys()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, screenAfter);
        if (where == "viewer") {
            QVERIFY(m_screens->click(firstVisibleRow()));
            QVERIFY(QTest::qWaitFor([this] { return m_screens->topScreenName() == "mdDocDetail"; }));
        } else if (where == "search") {
            QVERIFY(m_screens->setText("searchField", QStringLiteral("审计")));
        } else {
            list()->forceActiveFocus(Qt::TabFocusReason);
        }
        m_screens->pressKey(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(QTest::qWaitFor([&] { return m_screens->topScreenName() == screenAfter; }));
        if (where == "search" && screenAfter == "lawList")
            QCOMPARE(m_screens->propertyOf("searchField", "text").toString(), QStringLiteral("审"));
        if (screenAfter == "loginScreen")
            QVERIFY(open("/law", "lawList"));
        QVERIFY(m_screens->setText("searchField", QString()));
    }

    void searchThatFindsNothing()
    {
        QVERIFY(m_screens->setText("searchField", QStringLiteral("无此文件")));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([this] { return shown("loadingLabel"); }));
        QTRY_VERIFY(!DataModel::create(nullptr, nullptr)->lawLoading());
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共0条"));
        QCOMPARE(requestsTo(kLawPath).constLast().query("content"), QStringLiteral("无此文件"));
        QCOMPARE(requestsTo(kLawPath).constLast().query("start"), QStringLiteral("0"));
    }

    void matchCountBeyond32Bits()
    {
        QVERIFY(m_screens->setText("searchField", QStringLiteral("全部")));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(loaded(50));
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共3000000000条"));
    }

    void magnifierSearchesWithTheTypedText()
    {
        QVERIFY(m_screens->setText("searchField", QStringLiteral("审计")));
        QVERIFY(m_screens->click("searchButton"));
        QVERIFY(loaded(3));
        QCOMPARE(requestsTo(kLawPath).constLast().query("content"), QStringLiteral("审计"));
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共3条"));
        QTRY_COMPARE(m_screens->propertyOf("loadingTileText", "text").toString(), QStringLiteral("已经没有了"));
    }

    void reopeningKeepsTheDocumentsButNotTheText()
    {
        QVERIFY(back("loginScreen"));
        QVERIFY(open("/law", "lawList"));
        QCOMPARE(rows(), 3);
        QCOMPARE(m_screens->propertyOf("searchField", "text").toString(), QString());
        // The keyboard starts in the search field.
        QTRY_VERIFY(m_screens->find("searchField")->hasActiveFocus());
    }

    void caseListShowsTheCasesLoadedAtCreation()
    {
        const int before = m_server->requestCount();
        QVERIFY(back("loginScreen"));
        QVERIFY(open("/auditcase", "caseList"));
        QTRY_COMPARE(rows(), 50);
        QCOMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共60条"));
        QCOMPARE(m_server->requestCount(), before);
        m_screens->screenshot("case-list-loaded");
        list()->setProperty("contentY", endOfList());
        QTRY_COMPARE(rows(), 60);
        QTRY_COMPARE(m_screens->propertyOf("loadingTileText", "text").toString(), QStringLiteral("已经没有了"));
        QCOMPARE(requestsTo(kCasePath).constLast().query("start"), QStringLiteral("50"));
        list()->forceActiveFocus();
        m_screens->pressKey(Qt::Key_End);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(requestsTo(kCasePath).size(), 2);
        m_screens->screenshot("case-list-exhausted");
    }

    void caseListEmptyState()
    {
        QVERIFY(m_screens->setText("searchField", QStringLiteral("没有")));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([this] { return shown("loadingLabel"); }));
        QCOMPARE(m_screens->propertyOf("loadingLabelImage", "source").toUrl().fileName(), QStringLiteral("auditcase.png"));
        QTRY_COMPARE(m_screens->propertyOf("bottomBarText", "text").toString(), QStringLiteral("共0条"));
        m_screens->screenshot("case-list-empty");
        QVERIFY(back("loginScreen"));
    }

    // A long document is rendered away from the event loop and laid out as it comes into
    // view. Each piece reads as the document to a screen reader; a keyboard user tabs into the
    // text, reads on from one piece into the next, and pages through it to the end and back.
    void longDocumentIsLaidOutAsItIsSeen()
    {
        const QString content = SampleDocs::lawHtml(400 * 1000);
        QVERIFY(open("/law", "lawList"));
        QVERIFY(pushViewer("MdDocDetail",
            DocItem {.title = QStringLiteral("长文档"), .content = content, .time = {}, .unit = {}}));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->isShowing("mdDocDetail"); }));
        QTRY_VERIFY(shown("mdDocBody"));
        QVERIFY(!shown("mdDocPlaceholder"));
        QQuickItem *body = m_screens->find("mdDocBody");
        QVERIFY(body);
        const int count = body->property("count").toInt();
        QVERIFY2(count > 20, qPrintable(QString::number(count)));
        // Only the pieces in and near the view exist.
        QVERIFY(documentPieces().size() < count / 4);
        QAccessible::setActive(true);
        QAccessibleInterface *document = QAccessible::queryAccessibleInterface(piece(0));
        QVERIFY(document);
        QCOMPARE(document->role(), QAccessible::Document);
        QCOMPARE(document->text(QAccessible::Name), QStringLiteral("长文档"));

        // The document reads as one, in reading order: once the pieces' texts are read (on a
        // worker, on the first question), reading on by paragraph goes from the end of the first
        // piece into the second, and the text runs to the document's last article.
        QAccessibleTextInterface *reading = document->textInterface();
        QVERIFY(reading);
        const int firstLength = piece(0)->property("length").toInt();
        QTRY_VERIFY(reading->characterCount() > 20 * firstLength);
        int start = -1;
        int end = -1;
        const QString last = reading->textAtOffset(firstLength - 1, QAccessible::ParagraphBoundary, &start, &end);
        QVERIFY(end <= firstLength + 1);
        const QString next = reading->textAfterOffset(firstLength - 1, QAccessible::ParagraphBoundary, &start, &end);
        QVERIFY2(start >= firstLength && !next.trimmed().isEmpty(), qPrintable(next));
        QVERIFY(next != last);
        QTextDocument second;
        second.setHtml(m_screens->findObject("docFind")->property("pieces").value<QAbstractItemModel *>()->index(1, 0).data(Qt::UserRole).toString());
        QCOMPARE(next.trimmed().left(20), second.begin().text().trimmed().left(20));
        const QString all = reading->text(0, reading->characterCount());
        const qsizetype lastArticle = all.lastIndexOf(QStringLiteral("第"));
        QVERIFY(lastArticle > all.size() - 400);
        QVERIFY(all.indexOf(QStringLiteral("第2条")) < all.indexOf(QStringLiteral("第3条")));
        // The screen reader moves the caret into a piece not laid out: the view goes there (and
        // the first piece, out of sight, is gone with its interface).
        const int nearTheEnd = reading->characterCount() - 5;
        reading->setCursorPosition(nearTheEnd);
        QTRY_VERIFY(m_screens->window()->activeFocusItem()
            && m_screens->window()->activeFocusItem()->property("index").toInt() == count - 1);
        QAccessibleInterface *atTheEnd = QAccessible::queryAccessibleInterface(m_screens->window()->activeFocusItem());
        QVERIFY(atTheEnd && atTheEnd->textInterface());
        QCOMPARE(atTheEnd->textInterface()->cursorPosition(), nearTheEnd);
        atTheEnd->textInterface()->setCursorPosition(0);
        QTRY_VERIFY(piece(0) && piece(0)->hasActiveFocus());
        document = QAccessible::queryAccessibleInterface(piece(0));

        // Tab from the title bar's back button reaches the text; the caret reads on from the end
        // of the first piece into the second; Ctrl+End and Ctrl+Home go to the document's ends.
        m_screens->find("backButton")->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Tab);
        QTRY_VERIFY(piece(0)->hasActiveFocus());
        piece(0)->setProperty("cursorPosition", piece(0)->property("length"));
        m_screens->pressKey(Qt::Key_Down);
        QTRY_VERIFY(piece(1) && piece(1)->hasActiveFocus());
        QCOMPARE(piece(1)->property("cursorPosition").toInt(), 0);
        m_screens->pressKey(Qt::Key_Up);
        QTRY_VERIFY(piece(0)->hasActiveFocus());

        m_screens->pressKey(Qt::Key_PageDown);
        QTRY_VERIFY(body->property("contentY").toReal() > 0);
        m_screens->screenshot("law-document-long");
        m_screens->pressKey(Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(body->property("atYEnd").toBool());
        QTRY_VERIFY(piece(count - 1) && piece(count - 1)->hasActiveFocus());
        QCOMPARE(piece(count - 1)->property("cursorPosition"), piece(count - 1)->property("length"));
        QCOMPARE(piece(count - 1)->property("bottomPadding").toReal(), 16.0);
        QVERIFY(documentPieces().size() < count / 4);
        m_screens->pressKey(Qt::Key_Home, Qt::ControlModifier);
        QTRY_VERIFY(body->property("atYBeginning").toBool());
        QTRY_VERIFY(piece(0) && piece(0)->hasActiveFocus());
        QCOMPARE(piece(0)->property("topPadding").toReal(), 16.0);
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // A document whose rendering takes long shows "加载中..." until it is in place; one that is
    // quick to render never does (the placeholder waits 50 ms, the 16 kB document takes a few).
    // The long one is 2 MB of a 64-column table, the converter's slowest shape (about 0.3 s a
    // megabyte here): 3 MB of law-like text converts in about 60 ms on a quick machine.
    void placeholderOnlyForALongRendering()
    {
        QVERIFY(open("/law", "lawList"));
        QVERIFY(pushViewer("MdDocDetail",
            DocItem {.title = QStringLiteral("很长"), .content = SampleDocs::shapeHtml(SampleDocs::Shape::WideTable, 2000 * 1000),
                     .time = {}, .unit = {}}));
        // On a quick machine the placeholder shows for less than a poll's interval: watched as
        // it happens.
        auto *placeholder = qobject_cast<QQuickItem *>(m_screens->findObject("mdDocPlaceholder"));
        QVERIFY(placeholder);
        bool placeholderSeen = false;
        bool bodyWithPlaceholder = false;
        connect(placeholder, &QQuickItem::visibleChanged, this, [&] {
            if (placeholder->isVisible()) {
                placeholderSeen = true;
                bodyWithPlaceholder = shown("mdDocBody");
            }
        });
        QTRY_VERIFY(placeholderSeen);
        QCOMPARE(placeholder->property("text").toString(), QStringLiteral("加载中..."));
        QVERIFY(!bodyWithPlaceholder);
        QTRY_VERIFY_WITH_TIMEOUT(shown("mdDocBody"), 30000);
        QVERIFY(!shown("mdDocPlaceholder"));
        QTRY_VERIFY(m_screens->isShowing("mdDocDetail"));
        QVERIFY(back("lawList"));

        QVERIFY(pushViewer("MdDocDetail",
            DocItem {.title = QStringLiteral("短"), .content = SampleDocs::lawHtml(16 * 1000), .time = {}, .unit = {}}));
        QVERIFY(shown("mdDocBody")); // rendered before its first frame
        QVERIFY(!shown("mdDocPlaceholder"));
        QTRY_VERIFY(m_screens->isShowing("mdDocDetail"));
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // Ctrl+F finds text across all the pieces of a long document: "n/m" over the whole
    // document, Enter / Shift+Enter and F3 / Shift+F3 through the matches with the view on the
    // current one, every match marked and the current one apart; Escape closes the bar and
    // leaves the match selected for Ctrl+C. Ctrl+plus, Ctrl+minus and Ctrl+0 size the text.
    void findInTheDocument_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void findInTheDocument()
    {
        QFETCH(bool, dark);
        if ((ThemeModel::instance()->themeName() == QLatin1String("dark")) != dark)
            ThemeModel::instance()->toggleTheme();
        // 40 paragraphs, the word in every third: 14 matches over many pieces.
        QString content;
        for (int i = 0; i < 40; ++i) {
            content += QStringLiteral("<p>第%1段 ").arg(i) + QString(200, QChar(0x6587));
            if (i % 3 == 0)
                content += QStringLiteral("关键词");
            content += QString(100, QChar(0x5B57)) + "</p>";
        }
        QVERIFY(open("/law", "lawList"));
        QVERIFY(pushViewer("MdDocDetail", DocItem {.title = QStringLiteral("查找"), .content = content, .time = {}, .unit = {}}));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->isShowing("mdDocDetail"); }));
        QTRY_VERIFY(shown("mdDocBody"));
        QQuickItem *body = m_screens->find("mdDocBody");
        QVERIFY(body->property("count").toInt() > 5);
        QTRY_VERIFY(piece(0) && piece(0)->hasActiveFocus());
        QVERIFY(!shown("docFindBar"));

        m_screens->pressKey(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shown("findField") && m_screens->find("findField")->hasActiveFocus());
        m_screens->typeText(QStringLiteral("关键词"));
        QTRY_COMPARE(m_screens->propertyOf("findStatus", "text").toString(), QStringLiteral("1/14"));

        QObject *find = m_screens->findObject("docFind");
        // The current match is in view and marked apart from the others.
        const auto currentInView = [&] {
            QQuickItem *holder = piece(find->property("currentPiece").toInt());
            if (!holder)
                return false;
            QRectF rect;
            QMetaObject::invokeMethod(holder, "positionToRectangle", Q_RETURN_ARG(QRectF, rect),
                                      Q_ARG(int, find->property("currentStart").toInt()));
            const qreal top = holder->y() + rect.y() - body->property("contentY").toReal();
            return top >= 0 && top + rect.height() <= body->height();
        };
        const auto markAt = [&](int pieceIndex, int start) -> QColor {
            QQuickItem *holder = piece(pieceIndex);
            if (!holder)
                return {};
            QTextDocument *document = holder->property("textDocument").value<QQuickTextDocument *>()->textDocument();
            const QTextBlock block = document->findBlock(start);
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                if (block.position() + range.start == start && range.length == 3)
                    return range.format.background().color();
            }
            return {};
        };
        const QColor current(0xFF, 0x98, 0x00);
        const QColor other(0xFF, 0xEB, 0x3B);
        QVERIFY(currentInView());
        QTRY_COMPARE(markAt(find->property("currentPiece").toInt(), find->property("currentStart").toInt()), current);

        struct Step {
            int key;
            Qt::KeyboardModifiers modifiers;
            QString status;
        };
        const QList<Step> steps {
            {Qt::Key_Return, Qt::NoModifier, QStringLiteral("2/14")},
            {Qt::Key_F3, Qt::NoModifier, QStringLiteral("3/14")},
            {Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("2/14")},
            {Qt::Key_F3, Qt::ShiftModifier, QStringLiteral("1/14")},
            {Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("14/14")}, // around to the last
            {Qt::Key_Enter, Qt::NoModifier, QStringLiteral("1/14")}, // and back to the first
            {Qt::Key_F3, Qt::ShiftModifier, QStringLiteral("14/14")},
        };
        for (const Step &step : steps) {
            const int before = find->property("currentPiece").toInt();
            const int beforeStart = find->property("currentStart").toInt();
            m_screens->pressKey(step.key, step.modifiers);
            QCOMPARE(m_screens->propertyOf("findStatus", "text").toString(), step.status);
            QTRY_VERIFY2(currentInView(), qPrintable(step.status));
            QTRY_COMPARE(markAt(find->property("currentPiece").toInt(), find->property("currentStart").toInt()), current);
            if (piece(before) && before * 100000 + beforeStart != find->property("currentPiece").toInt() * 100000
                                                                     + find->property("currentStart").toInt())
                QTRY_COMPARE(markAt(before, beforeStart), other);
        }
        QVERIFY(body->property("contentY").toReal() > 1000); // the last match is far down
        m_screens->screenshot(dark ? "document-find-dark" : "document-find-light");

        // Nothing found reads 0/0.
        m_screens->typeText(QStringLiteral("无此"));
        QTRY_COMPARE(m_screens->propertyOf("findStatus", "text").toString(), QStringLiteral("0/0"));
        for (int i = 0; i < 2; ++i)
            m_screens->pressKey(Qt::Key_Backspace);
        QTRY_COMPARE(m_screens->propertyOf("findStatus", "text").toString(), QStringLiteral("1/14"));

        // Escape closes the bar only; the match stays selected in the document and Ctrl+C copies it.
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("docFindBar"));
        QVERIFY(m_screens->isShowing("mdDocDetail"));
        QQuickItem *holder = piece(find->property("currentPiece").toInt());
        QTRY_VERIFY(holder->hasActiveFocus());
        QCOMPARE(holder->property("selectedText").toString(), QStringLiteral("关键词"));
        QGuiApplication::clipboard()->clear();
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("关键词"));
        QCOMPARE(markAt(find->property("currentPiece").toInt(), find->property("currentStart").toInt()), QColor());

        // Text size.
        const struct {
            int key;
            int pixelSize;
        } sizes[] {{Qt::Key_Plus, 19}, {Qt::Key_Equal, 23}, {Qt::Key_0, 15}, {Qt::Key_Minus, 12}, {Qt::Key_0, 15}};
        for (const auto &size : sizes) {
            m_screens->pressKey(size.key, Qt::ControlModifier);
            QCOMPARE(holder->property("font").value<QFont>().pixelSize(), size.pixelSize);
        }
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // A selection over several pieces made with the mouse: press, drag past the view's bottom
    // (it scrolls meanwhile), Shift+click; it is drawn in every piece it covers and kept while
    // they are made again; a click elsewhere lets it go; two clicks select a word, three the
    // paragraph.
    void selectAcrossPiecesWithTheMouse()
    {
        QVERIFY(openDocument(QStringLiteral("鼠标选择"), articles(200)));
        QQuickItem *body = m_screens->find("mdDocBody");
        QQuickWindow *window = m_screens->window();
        QTest::mousePress(window, Qt::LeftButton, {}, pointOf(piece(0), 2));
        const QPoint below = body->mapToScene(QPointF(body->width() / 2, body->height() + 40)).toPoint();
        QTest::mouseMove(window, below);
        QTRY_VERIFY(body->property("contentY").toReal() > 2 * body->height());
        QTest::mouseRelease(window, Qt::LeftButton, {}, below);
        const int contentY = body->property("contentY").toInt();
        QTest::qWait(100); // the view stops with the button up (checked below)
        QCOMPARE(body->property("contentY").toInt(), contentY);
        const int last = selection()->property("activePiece").toInt();
        QVERIFY2(last >= 3, qPrintable(QString::number(last)));
        QVERIFY(selection()->property("hasSelection").toBool());
        int between = 0;
        for (int i = 1; i < last; ++i) {
            if (QQuickItem *made = piece(i)) {
                QCOMPARE(shownSelection(made), qMakePair(0, made->property("length").toInt()));
                ++between;
            }
        }
        QVERIFY(between > 0);
        QCOMPARE(shownSelection(piece(last)).first, 0);
        QTRY_VERIFY(piece(last)->hasActiveFocus());

        QGuiApplication::clipboard()->clear();
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("条 法法")), qPrintable(copied.left(20)));
        QVERIFY(copied.contains(QStringLiteral("\n第2条 法法")));
        QVERIFY(copied.contains(QStringLiteral("\n第5条 列表\n")));

        // Shift+click moves the selection's end; its start stays.
        QQuickItem *visible = piece(last - 1);
        QVERIFY(visible);
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, pointOf(visible, 5));
        QCOMPARE(selection()->property("activePiece").toInt(), last - 1);
        QCOMPARE(selection()->property("activePosition").toInt(), 5);
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("条 法法")));
        QVERIFY(QGuiApplication::clipboard()->text().size() < copied.size());

        // Back at the top, the first piece, made again, shows its part.
        body->setProperty("contentY", 0);
        QTRY_VERIFY(piece(0));
        QCOMPARE(shownSelection(piece(0)), qMakePair(2, piece(0)->property("length").toInt()));

        // A click elsewhere lets go of it.
        QTest::mouseClick(window, Qt::LeftButton, {}, pointOf(piece(0), 8));
        QVERIFY(!selection()->property("hasSelection").toBool());
        for (QQuickItem *made : documentPieces())
            QVERIFY(made->property("selectedText").toString().isEmpty());

        // Two clicks: the word; three: the paragraph. (QTest spaces its clicks' timestamps; the
        // viewer counts clicks by the clock.)
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        const QPoint word = pointOf(piece(0), 1);
        QTest::mouseClick(window, Qt::LeftButton, {}, word);
        QTest::mouseClick(window, Qt::LeftButton, {}, word);
        const QString wordText = piece(0)->property("selectedText").toString();
        QVERIFY2(!wordText.isEmpty() && wordText.size() < 10 && QStringLiteral("第1条").contains(wordText.left(1)),
            qPrintable(wordText));
        QTest::mouseClick(window, Qt::LeftButton, {}, word);
        const QString paragraph = piece(0)->property("selectedText").toString();
        QVERIFY2(paragraph.startsWith(QStringLiteral("第1条 法")) && paragraph.endsWith(QChar(0x6CD5)), qPrintable(paragraph));
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // The keyboard extends the selection across pieces (Shift with the arrows, Page Down and
    // Ctrl+End); zooming keeps it; Escape lets go of it and stays in the document.
    void selectAcrossPiecesWithTheKeyboard()
    {
        // No tables: the selection starts at the end of the first piece, which must be text
        // (a selection leaving a table takes its whole rows), wherever the pieces end.
        QVERIFY(openDocument(QStringLiteral("键盘选择"), articles(200, false)));
        QQuickItem *body = m_screens->find("mdDocBody");
        const int length = piece(0)->property("length").toInt();
        piece(0)->setProperty("cursorPosition", length - 2);
        for (int i = 0; i < 4; ++i)
            m_screens->pressKey(Qt::Key_Right, Qt::ShiftModifier);
        QTRY_VERIFY(piece(1) && piece(1)->hasActiveFocus());
        QCOMPARE(shownSelection(piece(0)), qMakePair(length - 2, length));
        QCOMPARE(shownSelection(piece(1)), qMakePair(0, 1));
        m_screens->pressKey(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(shownSelection(piece(1)), qMakePair(0, 0));
        m_screens->pressKey(Qt::Key_Down, Qt::ShiftModifier);
        m_screens->pressKey(Qt::Key_End, Qt::ShiftModifier);
        m_screens->pressKey(Qt::Key_PageDown, Qt::ShiftModifier);
        m_screens->pressKey(Qt::Key_PageDown, Qt::ShiftModifier);
        QTRY_VERIFY(body->property("contentY").toReal() > body->height());
        const int active = selection()->property("activePiece").toInt();
        QVERIFY2(active >= 3, qPrintable(QString::number(active)));
        QTRY_VERIFY(piece(active) && piece(active)->hasActiveFocus());

        // Zooming lays the pieces out again; the selection stays as it was.
        QList<QPair<int, int>> before;
        for (int i = 0; i <= active; ++i)
            before.append(piece(i) ? shownSelection(piece(i)) : qMakePair(-1, -1));
        m_screens->pressKey(Qt::Key_Plus, Qt::ControlModifier);
        m_screens->pressKey(Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(piece(active)->property("font").value<QFont>().pixelSize(), 23);
        for (int i = 0; i <= active; ++i) {
            if (piece(i) && before.at(i).first >= 0)
                QCOMPARE(shownSelection(piece(i)), before.at(i));
        }
        QVERIFY(selection()->property("hasSelection").toBool());
        m_screens->screenshot("document-selection-zoomed");
        m_screens->pressKey(Qt::Key_0, Qt::ControlModifier);

        // Ctrl+Shift+End: to the document's end; every piece on the way is selected.
        m_screens->pressKey(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(body->property("atYEnd").toBool());
        const int count = body->property("count").toInt();
        QTRY_VERIFY(piece(count - 1) && piece(count - 1)->hasActiveFocus());
        QCOMPARE(shownSelection(piece(count - 1)), qMakePair(0, piece(count - 1)->property("length").toInt()));
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.endsWith(QStringLiteral("\n第200条 列表")), qPrintable(copied.right(20)));
        QVERIFY(copied.contains(QStringLiteral("\n第199条 法")));
        QVERIFY(!copied.contains(QStringLiteral("第1条")));

        // Escape lets go of the selection; the viewer stays.
        m_screens->pressKey(Qt::Key_Escape);
        QVERIFY(!selection()->property("hasSelection").toBool());
        QVERIFY(m_screens->isShowing("mdDocDetail"));
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // The view keeps the pieces scrolled out of sight for those that come in: each shows its
    // own text and its own part of the selection, never the one it showed before.
    void reusedPiecesShowTheirOwnSelection()
    {
        QVERIFY(openDocument(QStringLiteral("长文"), articles(600)));
        QQuickItem *body = m_screens->find("mdDocBody");
        const int count = body->property("count").toInt();
        QVERIFY(count > 40);
        QMetaObject::invokeMethod(selection(), "select", Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, 1), Q_ARG(int, 3));
        QTRY_COMPARE(shownSelection(piece(1)), qMakePair(0, 3));
        QObject *model = body->property("model").value<QObject *>();
        const auto check = [&] {
            for (int i = 0; i < count; ++i) {
                QQuickItem *made = piece(i);
                if (!made)
                    continue;
                QString html;
                QMetaObject::invokeMethod(model, "html", Q_RETURN_ARG(QString, html), Q_ARG(int, i));
                QCOMPARE(made->property("index").toInt(), i);
                QCOMPARE(made->property("html").toString(), html);
                const int length = made->property("length").toInt();
                const QPair<int, int> expected = i == 0 ? qMakePair(0, length) : i == 1 ? qMakePair(0, 3) : qMakePair(0, 0);
                const QPair<int, int> shown = shownSelection(made);
                if (expected.first == expected.second)
                    QCOMPARE(shown.first, shown.second);
                else
                    QCOMPARE(shown, expected);
            }
        };
        const qreal end = body->property("originY").toReal() + body->property("contentHeight").toReal() - body->height();
        for (int page = 1; page <= 6; ++page) {
            body->setProperty("contentY", std::min(end, page * body->height()));
            check();
            if (QTest::currentTestFailed())
                return;
        }
        body->setProperty("contentY", body->property("originY"));
        QTRY_VERIFY(piece(0) && piece(1));
        check();
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // Ctrl+A and Ctrl+C copy the whole document, pieces never laid out included: every
    // article in order, each on a line of its own, tables as tab-separated rows; the HTML
    // keeps the tables, lists and emphasis.
    void copyAllOfADocumentNeverShown()
    {
        QVERIFY(openDocument(QStringLiteral("全文"), articles(600)));
        const int count = m_screens->find("mdDocBody")->property("count").toInt();
        QVERIFY(count > 40);
        QVERIFY(documentPieces().size() < count / 4);
        QGuiApplication::clipboard()->clear();
        m_screens->pressKey(Qt::Key_A, Qt::ControlModifier);
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasText() && copied->hasHtml());
        const QString text = copied->text();
        const QString html = copied->html();
        qsizetype at = -1;
        qsizetype htmlAt = -1;
        for (int n = 1; n <= 600; ++n) {
            const QString article = QStringLiteral("第%1条").arg(n);
            const qsizetype next = text.indexOf(article, at + 1);
            QVERIFY2(next > at, qPrintable(article));
            QVERIFY2(next == 0 || text.at(next - 1) == u'\n', qPrintable(article));
            at = next;
            const qsizetype nextHtml = html.indexOf(article, htmlAt + 1);
            QVERIFY2(nextHtml > htmlAt, qPrintable(article));
            htmlAt = nextHtml;
        }
        QVERIFY(text.contains(QStringLiteral("\n条\t内容\n第7条\t表内文字\n")));
        QVERIFY(text.endsWith(QStringLiteral("\n第600条 列表")));
        QVERIFY(html.contains(QStringLiteral("<strong>第599条</strong>")));
        QVERIFY(html.contains(QStringLiteral("<em>表内</em>")));
        QVERIFY(html.contains(QStringLiteral("<li>第5条 列表</li>")));
        QCOMPARE(html.count(QStringLiteral("<table")), 600 / 7);
        QTextDocument pasted;
        pasted.setHtml(html);
        QCOMPARE(RichTextSummary::of(pasted).tables.size(), 600 / 7);
        // Nothing more was laid out for it; the pieces in view show the selection.
        QVERIFY(documentPieces().size() < count / 4);
        for (QQuickItem *made : documentPieces())
            QCOMPARE(shownSelection(made), qMakePair(0, made->property("length").toInt()));
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // A jump far into a wide table: the parts in sight are laid out over the next frames (a few
    // a frame), and then stand one below the other with no gap or overlap; the keyboard going
    // to the end lays out the piece it lands in at once.
    void farJumpIntoAWideTable()
    {
        QVERIFY(openDocument(QStringLiteral("宽表"), longTable(64)));
        QQuickItem *body = m_screens->find("mdDocBody");
        const int count = body->property("count").toInt();
        QVERIFY(count > 100);
        const auto inSight = [&] {
            QList<QQuickItem *> made;
            QQuickItem *content = body->property("contentItem").value<QQuickItem *>();
            const qreal top = body->property("contentY").toReal();
            for (QQuickItem *item : content->childItems()) {
                if (item->inherits("DocPieceText") && item->isVisible() && item->y() + item->height() > top
                    && item->y() < top + body->height())
                    made.append(item);
            }
            std::sort(made.begin(), made.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            return made;
        };
        const auto allLaidOut = [&] {
            const QList<QQuickItem *> made = inSight();
            return !made.isEmpty()
                && std::all_of(made.cbegin(), made.cend(), [](QQuickItem *item) { return item->property("laidOut").toBool(); });
        };
        const qreal middle = body->property("originY").toReal() + body->property("contentHeight").toReal() / 2;
        body->setProperty("contentY", middle);
        QTRY_VERIFY(allLaidOut());
        // Laid out, the pieces have their own heights; the view places them again.
        QTRY_VERIFY([&] {
            const QList<QQuickItem *> made = inSight();
            for (qsizetype i = 1; i < made.size(); ++i) {
                const QQuickItem *above = made.at(i - 1);
                if (std::abs(made.at(i)->y() - (above->y() + above->height())) > 0.5)
                    return false;
            }
            return allLaidOut();
        }());
        m_screens->screenshot(QStringLiteral("document-wide-table-middle"));

        m_screens->pressKey(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(piece(count - 1));
        QTRY_VERIFY(piece(count - 1)->hasActiveFocus());
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // A table whose columns cannot fit the view is scrolled across to: the view is as wide as
    // the table, and the keyboard's caret brings its far columns into sight and the start of
    // the document back; a document that fits does not scroll across.
    void wideTableScrollsAcross()
    {
        QVERIFY(openDocument(QStringLiteral("宽表"), longTable(64)));
        QQuickItem *body = m_screens->find("mdDocBody");
        const qreal width = body->width();
        QTRY_VERIFY2(body->property("contentWidth").toReal() > width + 200,
            qPrintable(QString::number(body->property("contentWidth").toReal())));
        QCOMPARE(body->property("contentX").toReal(), 0.0);
        const auto caretInView = [&](QQuickItem *text) {
            const QRectF caret = text->mapRectToItem(body, text->property("cursorRectangle").toRectF());
            return caret.left() >= 0 && caret.right() <= width;
        };

        // Ctrl+End: the last cell of the last row, at the table's right.
        m_screens->pressKey(Qt::Key_End, Qt::ControlModifier);
        const int count = body->property("count").toInt();
        QTRY_VERIFY(piece(count - 1) && piece(count - 1)->hasActiveFocus());
        QTRY_VERIFY(body->property("contentX").toReal() > 200);
        QVERIFY(caretInView(piece(count - 1)));
        // The piece is drawn as wide as its table, past its own width.
        QVERIFY(piece(count - 1)->width() < body->property("contentWidth").toReal());
        m_screens->screenshot(QStringLiteral("document-wide-table-across"));
        // Ctrl+Home: the document's start, at the page's left again.
        m_screens->pressKey(Qt::Key_Home, Qt::ControlModifier);
        QTRY_VERIFY(piece(0) && piece(0)->hasActiveFocus());
        QTRY_COMPARE(body->property("contentX").toReal(), 0.0);

        // Shift with the wheel scrolls across, and back.
        QQuickWindow *window = m_screens->window();
        const QPointF middle = body->mapToScene(QPointF(body->width() / 2, body->height() / 2));
        const auto shiftWheel = [&](int delta) {
            QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::ShiftModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window, &wheel);
        };
        shiftWheel(-240);
        QTRY_VERIFY(body->property("contentX").toReal() > 100);
        QCOMPARE(body->property("contentY").toReal(), body->property("originY").toReal());
        shiftWheel(480);
        QTRY_COMPARE(body->property("contentX").toReal(), 0.0);
        // The wheel alone still scrolls down.
        QWheelEvent down(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &down);
        QTRY_VERIFY(body->property("contentY").toReal() > body->property("originY").toReal());
        QCOMPARE(body->property("contentX").toReal(), 0.0);
        body->setProperty("contentY", body->property("originY"));

        // Dragging beyond the view's right edge scrolls across, the selection following.
        const QPoint inTable = body->mapToScene(QPointF(body->width() / 2, body->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, inTable);
        const QPoint beyond = body->mapToScene(QPointF(body->width() + 30, body->height() / 2)).toPoint();
        QTest::mouseMove(window, beyond);
        QTRY_VERIFY(body->property("contentX").toReal() > 200);
        QTest::mouseRelease(window, Qt::LeftButton, {}, beyond);
        QVERIFY(selection()->property("hasSelection").toBool());
        QCOMPARE(body->property("contentY").toReal(), body->property("originY").toReal());
        QVERIFY(back("lawList"));

        QVERIFY(pushViewer("MdDocDetail", DocItem {.title = QStringLiteral("条文"), .content = articles(40), .time = {}, .unit = {}}));
        QTRY_VERIFY(m_screens->isShowing("mdDocDetail") && piece(0) && piece(0)->hasActiveFocus());
        body = m_screens->find("mdDocBody");
        QCOMPARE(body->property("contentWidth").toReal(), body->width());
        m_screens->pressKey(Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(body->property("atYEnd").toBool());
        QCOMPARE(body->property("contentWidth").toReal(), body->width());
        QCOMPARE(body->property("contentX").toReal(), 0.0);
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // A table longer than a piece is shown in parts, each a piece, whose columns line up as one
    // table's; find marks its matches in every part.
    void longTableInParts_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("columns");
        QTest::newRow("light") << false << 3;
        QTest::newRow("dark") << true << 3;
        // Wider than the view: each part is a row or two.
        QTest::newRow("64 columns, light") << false << 64;
        QTest::newRow("64 columns, dark") << true << 64;
    }

    void longTableInParts()
    {
        QFETCH(bool, dark);
        QFETCH(int, columns);
        if ((ThemeModel::instance()->themeName() == QLatin1String("dark")) != dark)
            ThemeModel::instance()->toggleTheme();
        QVERIFY(openDocument(QStringLiteral("长表"), longTable(columns)));
        QQuickItem *body = m_screens->find("mdDocBody");
        QVERIFY(body->property("count").toInt() > 10);
        // The parts in view: the left edges of their first row's cells, in the window.
        const auto edges = [&](QQuickItem *text) {
            QList<int> lefts;
            QTextDocument *document = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
            const auto frames = document->rootFrame()->childFrames();
            for (QTextFrame *frame : frames) {
                if (auto *partTable = qobject_cast<QTextTable *>(frame)) {
                    for (int c = 0; c < partTable->columns(); ++c)
                        lefts.append(int(document->documentLayout()->blockBoundingRect(
                            partTable->cellAt(0, c).firstCursorPosition().block()).x()));
                }
            }
            return lefts;
        };
        body->setProperty("contentY", body->height());
        QList<QList<int>> seen;
        for (QQuickItem *made : documentPieces()) {
            const QList<int> lefts = edges(made);
            if (!lefts.isEmpty())
                seen.append(lefts);
        }
        QVERIFY(seen.size() >= 2);
        for (const QList<int> &lefts : std::as_const(seen))
            QCOMPARE(lefts, seen.constFirst());
        m_screens->screenshot(QStringLiteral("document-%1-table-%2").arg(columns > 3 ? "wide" : "long", dark ? "dark" : "light"));

        // Find counts every row's match.
        m_screens->pressKey(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shown("findField") && m_screens->find("findField")->hasActiveFocus());
        m_screens->typeText(QStringLiteral("科目"));
        QTRY_COMPARE(m_screens->propertyOf("findStatus", "text").toString(), QStringLiteral("1/401"));
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("docFindBar"));
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
        if (dark)
            ThemeModel::instance()->toggleTheme();
    }

    // The document's menu, from a right click or the Menu key: "复制" (only with a
    // selection), "全选", "在文档中查找" (looking for the selected text).
    void documentMenu()
    {
        QVERIFY(openDocument(QStringLiteral("菜单"), articles(30)));
        QQuickWindow *window = m_screens->window();
        QTest::mouseClick(window, Qt::RightButton, {}, pointOf(piece(0), 3));
        QTRY_VERIFY(m_screens->isOpen("docMenu"));
        QCOMPARE(m_screens->propertyOf("docMenuCopy", "text").toString(), QStringLiteral("复制"));
        QCOMPARE(m_screens->propertyOf("docMenuSelectAll", "text").toString(), QStringLiteral("全选"));
        QCOMPARE(m_screens->propertyOf("docMenuFind", "text").toString(), QStringLiteral("在文档中查找"));
        QCOMPARE(m_screens->propertyOf("docMenuExportPdf", "text").toString(), QStringLiteral("导出PDF"));
        QVERIFY(!m_screens->propertyOf("docMenuCopy", "enabled").toBool());
        m_screens->screenshot("document-menu");
        QVERIFY(m_screens->click("docMenuSelectAll"));
        QTRY_VERIFY(!m_screens->findVisibleObject("docMenu"));
        QVERIFY(selection()->property("hasSelection").toBool());
        QTRY_VERIFY(piece(0)->hasActiveFocus());

        QGuiApplication::clipboard()->clear();
        m_screens->pressKey(Qt::Key_Menu);
        QTRY_VERIFY(m_screens->isOpen("docMenu"));
        QVERIFY(m_screens->propertyOf("docMenuCopy", "enabled").toBool());
        QVERIFY(m_screens->click("docMenuCopy"));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("第1条 法")));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("第30条")));

        // A short selection is what the find bar looks for.
        QMetaObject::invokeMethod(selection(), "select", Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, 4));
        QTest::mouseClick(window, Qt::RightButton, {}, pointOf(piece(0), 1));
        QTRY_VERIFY(m_screens->isOpen("docMenu"));
        QVERIFY(selection()->property("hasSelection").toBool());
        QVERIFY(m_screens->click("docMenuFind"));
        QTRY_VERIFY(!m_screens->findVisibleObject("docMenu"));
        QTRY_VERIFY(shown("findField") && m_screens->find("findField")->hasActiveFocus());
        QCOMPARE(m_screens->propertyOf("findField", "text").toString(), QStringLiteral("第1条 "));
        QTRY_COMPARE_WITH_TIMEOUT(m_screens->propertyOf("findStatus", "text").toString(), QStringLiteral("1/1"), 20000);
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("docFindBar"));

        // "导出PDF" opens the save dialog, as Ctrl+S does.
        QTest::mouseClick(window, Qt::RightButton, {}, pointOf(piece(0), 1));
        QTRY_VERIFY(m_screens->isOpen("docMenu"));
        QVERIFY(m_screens->click("docMenuExportPdf"));
        QObject *saveDialog = m_screens->findObject("pdfSaveDialog");
        QVERIFY(saveDialog);
        QTRY_VERIFY(saveDialog->property("visible").toBool());
        QCOMPARE(saveDialog->property("selectedFile").toUrl().fileName(), QStringLiteral("菜单.pdf"));
        QMetaObject::invokeMethod(saveDialog, "reject");
        QTRY_VERIFY(!saveDialog->property("visible").toBool());
        QVERIFY(back("lawList"));
        QVERIFY(back("loginScreen"));
    }

    // F5 loads the first page of the typed search again; Ctrl+F goes to the search field; the
    // field's and the magnifier's tooltips name the keys.
    void listKeys_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::newRow("laws") << "/law" << "lawList" << kLawPath;
        QTest::newRow("cases") << "/auditcase" << "caseList" << kCasePath;
    }

    void listKeys()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QVERIFY(open(route, screen));
        QTRY_VERIFY(!DataModel::create(nullptr, nullptr)->lawLoading() && !DataModel::create(nullptr, nullptr)->caseLoading());
        m_screens->find("backButton")->forceActiveFocus();
        const int before = requestsTo(path).size();
        m_screens->pressKey(Qt::Key_F5);
        QTRY_COMPARE(requestsTo(path).size(), before + 1);
        QCOMPARE(requestsTo(path).constLast().query("start"), QStringLiteral("0"));
        QTRY_VERIFY(rows() > 0);
        QVERIFY(!m_screens->find("searchField")->hasActiveFocus());
        m_screens->pressKey(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(m_screens->find("searchField")->hasActiveFocus());
        QCOMPARE(m_screens->tipText("searchField"),
                 QStringLiteral("输入检索关键字 (Ctrl+F)"));
        QCOMPARE(m_screens->tipText("searchButton"),
                 QStringLiteral("搜索 (Enter)，重新加载 (F5)"));
        QTRY_VERIFY(!DataModel::create(nullptr, nullptr)->lawLoading() && !DataModel::create(nullptr, nullptr)->caseLoading());
        QVERIFY(back("loginScreen"));
    }

    void htmlViewerIsLightWhateverTheTheme()
    {
        if (ThemeModel::instance()->themeName() != QLatin1String("dark"))
            ThemeModel::instance()->toggleTheme();
        // Only mobile builds open this viewer from the lists; here it is pushed directly.
        QVERIFY(pushViewer("WebDocDetail",
            DocItem {.title = QStringLiteral("网页正文"), .content = kRichContent, .time = {}, .unit = {}}));
        QVERIFY(QTest::qWaitFor([this] { return m_screens->isShowing("webDocDetail"); }));
        QQuickItem *screen = m_screens->currentScreen();
        QCOMPARE(
            screen->property("background").value<QQuickItem *>()->property("color").value<QColor>(), QColor("white"));
        QQuickItem *text = m_screens->find("webDocText");
        QVERIFY(text->property("color").value<QColor>().lightness() < 80);
        QCOMPARE(text->property("textFormat").toInt(), 1); // TextEdit.RichText
        QCOMPARE(m_screens->propertyOf("titleLabel", "text").toString(), QStringLiteral("网页正文"));
        auto *document = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        QCOMPARE(RichTextSummary::of(*document).tables, QList<QSize> {QSize(3, 2)});
        m_screens->screenshot("web-document");
        QVERIFY(back("loginScreen"));
        ThemeModel::instance()->toggleTheme();
    }

    // What the law and case lists say once a load has ended, and while it runs: "加载中..." with
    // its indicator only while a page loads, "无数据" when a search found nothing,
    // "加载失败，按F5重试" without an indicator when a load failed; F5 then asks for the same
    // page again.
    void statusOfALoad_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("outcome"); // empty, failed or running
        QTest::addColumn<bool>("nextPage");   // the load is of a page after the first
        QTest::addColumn<QString>("text");    // what the empty state or the status row says
        for (const auto &[route, screen, path] : {std::tuple {"/law", "lawList", kLawPath},
                                                  std::tuple {"/auditcase", "caseList", kCasePath}}) {
            const QString library = QString::fromLatin1(screen);
            QTest::addRow("%s, nothing found", screen) << route << library << path << "empty" << false << "无数据";
            QTest::addRow("%s, first page failed", screen) << route << library << path << "failed" << false << "加载失败，按F5重试";
            QTest::addRow("%s, next page failed", screen) << route << library << path << "failed" << true << "加载失败，按F5重试";
            QTest::addRow("%s, first page loading", screen) << route << library << path << "running" << false << "加载中...";
            QTest::addRow("%s, next page loading", screen) << route << library << path << "running" << true << "加载中...  ";
        }
    }

    void statusOfALoad()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QFETCH(QString, outcome);
        QFETCH(bool, nextPage);
        QFETCH(QString, text);
        DataModel *model = DataModel::create(nullptr, nullptr);
        const bool laws = screen == QLatin1String("lawList");
        const auto loading = [&] { return laws ? model->lawLoading() : model->caseLoading(); };
        const QString search = outcome == QLatin1String("empty") ? QStringLiteral("查无此文") : QStringLiteral("状态");
        (laws ? m_service.lawTotals : m_service.caseTotals).insert(QStringLiteral("状态"), 120);
        QVERIFY(open(route, screen));
        QTRY_VERIFY(!loading());
        // A search of its own: another text than the last one starts from the first page.
        QVERIFY(m_screens->setText("searchField", QStringLiteral("先前")));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_VERIFY(!loading());
        if (nextPage) {
            QVERIFY(m_screens->setText("searchField", search));
            m_screens->pressKey(Qt::Key_Return);
            QTRY_COMPARE(rows(), 50);
            QTRY_VERIFY(!loading());
        }
        QVERIFY(m_screens->setText("searchField", search));
        m_service.failStatus = outcome == QLatin1String("failed") ? 500 : 0;
        m_service.delayMs = outcome == QLatin1String("running") ? 1500 : 0;
        const int before = requestsTo(path).size();
        if (nextPage)
            list()->setProperty("contentY", endOfList());
        else
            m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(requestsTo(path).size(), before + 1);
        if (outcome != QLatin1String("running"))
            QTRY_VERIFY(!loading());

        // The empty state for a first page, the status row after the documents for a next.
        const QString shown = nextPage ? QStringLiteral("loadingTileText") : QStringLiteral("loadingLabelText");
        QTRY_COMPARE(m_screens->propertyOf(shown, "text").toString(), text);
        QCOMPARE(shown == QLatin1String("loadingLabelText"), rows() == 0);
        if (nextPage)
            QCOMPARE(m_screens->find("loadingTileIndicator") != nullptr, outcome == QLatin1String("running"));
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot(QStringLiteral("status-")
                                  + QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-'));
            ThemeModel::instance()->toggleTheme();
        }

        QTRY_VERIFY_WITH_TIMEOUT(!loading(), 20000);
        m_service.delayMs = 0;
        if (outcome == QLatin1String("failed")) {
            // F5 asks for the failed page again.
            m_service.failStatus = 0;
            m_screens->pressKey(Qt::Key_F5);
            QTRY_COMPARE(requestsTo(path).size(), before + 2);
            QCOMPARE(requestsTo(path).constLast().query("start"), nextPage ? QStringLiteral("50") : QStringLiteral("0"));
            QTRY_VERIFY(!loading());
            QTRY_COMPARE(rows(), nextPage ? 100 : 50);
            QTRY_COMPARE(m_screens->propertyOf("loadingTileText", "text").toString(), QStringLiteral("加载中...  "));
            QVERIFY(m_screens->find("loadingTileIndicator"));
        }
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(back("loginScreen"));
    }
};

SCREEN_TEST_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
