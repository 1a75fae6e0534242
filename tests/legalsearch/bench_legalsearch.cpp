#include "datamodel.h"
#include "doccopier.h"
#include "doclistmodel.h"
#include "docreader.h"
#include "freedmemory.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "myapp.h"
#include "richtextpieces.h"
#include "sampledocs.h"
#include "../shell/startupprobe.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

// Timings of the legal search paths users wait for. Each figure is the median of
// TALLYRA_BENCH_RUNS runs (3 by default, so that ctest stays quick), printed with its goal and,
// where one exists, its ratio to a peer measured in the same run. Nothing here fails on time.
//
// Frames: the window is drawn by Qt Quick's basic render loop, so that everything a frame costs
// (making and laying out items, synchronising, drawing) happens on this thread and is timed.

// Per-shape viewings (one run each unless TALLYRA_BENCH_RUNS asks for more): frames scrolled a page at a time (the flick takes at most 600), so a slow
// shape's figure covers its first pages; the one rich text item, far slower on these shapes,
// gets a shorter wait to show its text.
constexpr int kShapeFrames = 400;
constexpr int kViewerShowLimitMs = 120000;
constexpr int kPeerShowLimitMs = 20000;

class BenchLegalSearch : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_lawHtml;
    std::unique_ptr<QQuickItem> m_stack;
    QElapsedTimer m_clock;
    qint64 m_updateAt = 0; // when the window began its latest frame (ns on m_clock)
    int m_frames = 0;
    qint64 m_renderedAt = 0; // when the latest frame was drawn, before the driver presents it
    qint64 m_frameAt = 0; // when the latest frame was on screen
    qint64 m_shownAt = 0; // when the frame that waitForFrameShowing waited for was
    std::function<void()> m_onFrame;

    // The per-shape viewings scroll whole documents frame by frame: one run each unless
    // TALLYRA_BENCH_RUNS asks for more, so that the whole benchmark stays within a CI run.
    static int shapeRuns()
    {
        return std::max(1, qEnvironmentVariableIntValue("TALLYRA_BENCH_RUNS"));
    }

    static int runs()
    {
        return std::max(1,
            qEnvironmentVariableIntValue("TALLYRA_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLYRA_BENCH_RUNS")
                                                               : 3);
    }

    static double median(QList<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    }

    // Median milliseconds of runs of `measured`, each after its own `prepare`.
    static double medianMs(const std::function<void()> &prepare, const std::function<void()> &measured)
    {
        QList<double> times;
        for (int run = 0; run < runs(); ++run) {
            prepare();
            QElapsedTimer timer;
            timer.start();
            measured();
            times.append(double(timer.nsecsElapsed()) / 1e6);
        }
        return median(times);
    }

    static void report(const char *what, double ms, double goalMs)
    {
        qInfo("%s: %.3f ms median of %d (goal <= %.1f ms, %.2f of the goal)", what, ms, runs(), goalMs, ms / goalMs);
        QTest::setBenchmarkResult(ms, QTest::WalltimeMilliseconds);
    }

    static void reportAgainstPeer(
        const char *what, double ms, double goalMs, const char *peer, double peerMs, int count = runs())
    {
        qInfo("%s: %.1f ms, median of %d (goal <= %.0f ms, %s); %s: %.1f ms; ratio %.2f", what, ms, count, goalMs,
            ms <= goalMs ? "met" : "not met", peer, peerMs, ms / std::max(peerMs, 0.001));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window.get() && event->type() == QEvent::UpdateRequest)
            m_updateAt = m_clock.nsecsElapsed();
        return false;
    }

    double msSince(qint64 ns) const { return double(m_clock.nsecsElapsed() - ns) / 1e6; }

    // Runs the event loop until a frame is on screen after `shown` holds; false after timeoutMs.
    bool waitForFrameShowing(const std::function<bool()> &shown, int timeoutMs = 30000)
    {
        bool seen = false;
        // One call of the event loop may show several frames: the first that shows it counts.
        m_onFrame = [&] {
            if (!seen && shown()) {
                seen = true;
                m_shownAt = m_frameAt;
            }
        };
        QDeadlineTimer deadline(timeoutMs);
        while (!seen && !deadline.hasExpired()) {
            m_window->requestUpdate();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        m_onFrame = nullptr;
        return seen;
    }

    // A navigation stack in the window, holding one screen at a time as the list screens push
    // viewers.
    QQuickItem *stackOf(const QByteArray &screenQml)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tallyra.LegalSearch\n"
                          "StackView { id: stack\n"
                          "  function open(properties) { push(screen, properties, StackView.Immediate) }\n"
                          "  function close() { clear(StackView.Immediate) }\n"
                          "  Component { id: screen; "
                + screenQml + " } }",
            QUrl("qrc:/bench.qml"));
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        m_stack.reset(qobject_cast<QQuickItem *>(component.create()));
        m_stack->setParentItem(m_window->contentItem());
        m_stack->setSize(m_window->size());
        return m_stack.get();
    }

    // Milliseconds from pushing the screen until the first frame that shows `shown`.
    double openToFrameMs(QQuickItem *stack, const QVariantMap &properties, const std::function<bool()> &shown)
    {
        QMetaObject::invokeMethod(stack, "close");
        waitForFrameShowing([] { return true; });
        const qint64 start = m_clock.nsecsElapsed();
        QMetaObject::invokeMethod(stack, "open", Q_ARG(QVariant, properties));
        if (!waitForFrameShowing(shown))
            qFatal("the document was not shown within 30 s");
        return double(m_shownAt - start) / 1e6;
    }

    QQuickItem *currentScreen() const { return m_stack->property("currentItem").value<QQuickItem *>(); }

    // The longest frame while the view is scrolled from top to bottom by `step` pixels a frame:
    // the scroll itself (views make the items that come into sight) and the frame that shows it,
    // in all and without the graphics driver's presenting (which with a software GL driver
    // draws the whole window, whatever it shows). Also the longest time the event loop did not
    // turn (work between frames included).
    struct Scrolling {
        double longestFrameMs = 0;
        double longestBeforePresentMs = 0;
        double longestStallMs = 0;
        int frames = 0;
        int framesOver16Ms = 0;
    };
    Scrolling scrollToEnd(QQuickItem *view, qreal step, int maxFrames = 100000)
    {
        Scrolling result;
        qint64 lastTick = m_clock.nsecsElapsed();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        connect(&ticker, &QTimer::timeout, this, [&] {
            const qint64 now = m_clock.nsecsElapsed();
            result.longestStallMs = std::max(result.longestStallMs, double(now - lastTick) / 1e6 - 1.0);
            lastTick = now;
        });
        const auto bottom = [view] {
            return view->property("originY").toReal() + view->property("contentHeight").toReal() - view->height();
        };
        ticker.start();
        while (!view->property("atYEnd").toBool() || view->property("contentY").toReal() < bottom() - 0.5) {
            const qint64 start = m_clock.nsecsElapsed();
            view->setProperty("contentY", std::min(view->property("contentY").toReal() + step, bottom()));
            const double scrollMs = msSince(start);
            const int frames = m_frames;
            m_window->requestUpdate();
            while (m_frames == frames)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const double frameMs = scrollMs + double(m_frameAt - m_updateAt) / 1e6;
            result.longestFrameMs = std::max(result.longestFrameMs, frameMs);
            result.framesOver16Ms += frameMs > 16.0 ? 1 : 0;
            result.longestBeforePresentMs
                = std::max(result.longestBeforePresentMs, scrollMs + double(m_renderedAt - m_updateAt) / 1e6);
            ++result.frames;
            if (result.frames >= maxFrames)
                break;
        }
        ticker.stop();
        return result;
    }

    static QString renderedLaw(const QString &html) { return renderMarkdown(htmlToMarkdown(html)); }

    // The viewer as it shows documents: pieces laid out as they come into sight.
    QQuickItem *viewerStack() { return stackOf("MdDocDetail { }"); }

    // The peer: the same rendering in one Qt rich-text item, laid out whole, in the same frame
    // and scroll area as the viewer's.
    QQuickItem *wholeTextStack()
    {
        return stackOf(R"(Page {
            id: page
            required property string rendered
            Flickable {
                objectName: "wholeFlickable"
                anchors.fill: parent
                anchors.topMargin: 2
                clip: true
                contentWidth: width
                contentHeight: whole.height
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: whole
                    objectName: "wholeText"
                    width: parent.width
                    padding: 16
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.RichText
                    font.pixelSize: 15
                    text: width > 0 ? page.rendered : ""
                }
            }
        })");
    }

    static QVariantMap lawDocument(const QString &html)
    {
        return {{"doc", QVariant::fromValue(DocItem {.title = QStringLiteral("1 MB"), .content = html, .time = {}, .unit = {}})}};
    }

    // The viewer on top shows the document's first piece, laid out.
    bool viewerShowsText() const
    {
        QQuickItem *screen = currentScreen();
        auto *body = screen ? screen->findChild<QQuickItem *>(QStringLiteral("mdDocBody")) : nullptr;
        if (!body || !body->isVisible())
            return false;
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(body, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
        return first && first->property("length").toInt() > 0;
    }

    bool wholeTextShown() const
    {
        QQuickItem *screen = currentScreen();
        auto *text = screen ? screen->findChild<QQuickItem *>(QStringLiteral("wholeText")) : nullptr;
        return text && text->property("length").toInt() > 0;
    }

    // What a reader meets opening each shape of 1 MB document: the viewer's first frame, the
    // first frame with its text, the longest frame scrolling it through a page a frame and
    // flicking it (the first 600 frames, 10 s; for the one item, its first 60 frames of each), the client's extra anonymous memory while it
    // is shown and once it is closed, and copying all of it; against the same rendering in one
    // Qt rich text item (how a table was shown before tables were cut in parts, and as Qt
    // alone would show any document). Each figure once per run.
    struct Viewing {
        double firstFrameMs = 0;
        double textMs = 0;
        bool placeholderSeen = false;
        double pageFrameMs = 0;
        double flickFrameMs = 0;
        double shownMb = 0;
        double closedMb = 0;
        double copyMs = 0;
    };

    static double anonymousMb() { return double(StartupProbe::privateAndResidentKb().first) / 1024.0; }

    // Lets a closed screen go: its deferred deletions and whatever its workers still finish.
    static void settle()
    {
        QDeadlineTimer deadline(1000); // MdDocDetailState::kReleaseDelayMs and more
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // maxFrames bounds the scrolls: the one item takes up to seconds a frame for a long table.
    Viewing view(QQuickItem *stack, const QVariantMap &properties, const std::function<bool()> &textShown,
        const QString &scrolledName, const std::function<double()> &copyAll, int maxFrames, int showLimitMs)
    {
        Viewing result;
        QMetaObject::invokeMethod(stack, "close");
        settle();
        const double before = anonymousMb();
        const qint64 start = m_clock.nsecsElapsed();
        QMetaObject::invokeMethod(stack, "open", Q_ARG(QVariant, properties));
        const auto placeholder = [this] {
            auto *label = currentScreen()->findChild<QQuickItem *>(QStringLiteral("mdDocPlaceholder"));
            return label && label->isVisible();
        };
        // One wait for both: the frame with the text may come right after the screen's first,
        // before a second wait would have started watching (and the next frame may be the
        // caret's blink, half a second later).
        qint64 screenAt = -1;
        if (!waitForFrameShowing(
                [&] {
                    if (!currentScreen())
                        return false;
                    if (screenAt < 0)
                        screenAt = m_frameAt;
                    result.placeholderSeen = result.placeholderSeen || placeholder();
                    return textShown();
                },
                showLimitMs)) {
            if (screenAt < 0)
                qFatal("the screen was not shown within %d s", showLimitMs / 1000);
            // Not shown in time: the other figures are not measured.
            result = {-1, -1, false, -1, -1, -1, -1, -1};
            QMetaObject::invokeMethod(stack, "close");
            settle();
            return result;
        }
        result.firstFrameMs = double(screenAt - start) / 1e6;
        result.textMs = double(m_shownAt - start) / 1e6;
        auto *scrolled = currentScreen()->findChild<QQuickItem *>(scrolledName);
        result.pageFrameMs = scrollToEnd(scrolled, m_window->height() - 2, maxFrames).longestFrameMs;
        scrolled->setProperty("contentY", scrolled->property("originY"));
        waitForFrameShowing([] { return true; }, 300000);
        result.flickFrameMs = scrollToEnd(scrolled, 2500.0 / 60.0, std::min(maxFrames, 600)).longestFrameMs;
        result.shownMb = anonymousMb() - before;
        result.copyMs = copyAll();
        // What was copied stays on the clipboard, the user's and not the viewer's: it goes
        // before the memory the closed viewer leaves is measured.
        QGuiApplication::clipboard()->clear();
        QMetaObject::invokeMethod(stack, "close");
        settle();
        result.closedMb = anonymousMb() - before;
        return result;
    }


    static void printViewing(
        const char *who, SampleDocs::Shape shape, const QString &html, const QList<Viewing> &all, int showLimitMs)
    {
        const auto medianOf = [&](double Viewing::*field) {
            QList<double> values;
            for (const Viewing &one : all)
                values.append(one.*field);
            return median(values);
        };
        bool placeholder = false;
        for (const Viewing &one : all)
            placeholder = placeholder || one.placeholderSeen;
        qInfo("%s in %s, %.2f MB (%d run%s; placeholder %s):", SampleDocs::shapeName(shape), who,
            double(html.toUtf8().size()) / 1e6, int(all.size()), all.size() == 1 ? "" : "s",
            placeholder ? "shown" : "not shown");
        if (medianOf(&Viewing::textMs) < 0) {
            qInfo("  not shown within %d s", showLimitMs / 1000);
            return;
        }
        const auto line = [&](const char *what, double Viewing::*field, double goal, const char *unit) {
            const double value = medianOf(field);
            qInfo("  %-52s %9.1f %s (goal <= %.0f %s, %s)", what, value, unit, goal, unit, value <= goal ? "met" : "NOT MET");
        };
        line("viewer's first frame after the push", &Viewing::firstFrameMs, 50, "ms");
        line("first frame showing the text", &Viewing::textMs, 50, "ms");
        line("longest frame scrolling a page a frame", &Viewing::pageFrameMs, 16, "ms");
        line("longest frame flicking at 2500 px/s", &Viewing::flickFrameMs, 16, "ms");
        line("extra memory while shown", &Viewing::shownMb, 32, "MB");
        line("extra memory once closed", &Viewing::closedMb, 1, "MB");
        line("select all and copy", &Viewing::copyMs, 100, "ms");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_clock.start();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->installEventFilter(this);
        connect(m_window.get(), &QQuickWindow::afterRendering, this, [this] { m_renderedAt = m_clock.nsecsElapsed(); });
        connect(m_window.get(), &QQuickWindow::frameSwapped, this, [this] {
            m_frameAt = m_clock.nsecsElapsed();
            ++m_frames;
            if (m_onFrame)
                m_onFrame();
        });
        m_window->resize(1100, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_lawHtml = SampleDocs::lawHtml(1000 * 1000);
    }

    void readOneReplyPage()
    {
        const QByteArray body = SampleDocs::reply(50, 4000, 1234);
        const QJsonValue parsed = QJsonDocument::fromJson(body).object();
        DocResult result;
        const double ms = medianMs([] {},
                              [&] {
                                  for (int i = 0; i < 100; ++i)
                                      result = LegalSearch::_convert(parsed);
                              })
            / 100;
        QCOMPARE(result.items.size(), 50);
        report("reading a 50-document reply (decoded JSON to DocResult)", ms, 1.0);
    }

    void appendPage200()
    {
        // The 200th page of 50 arrives for a list of 9,950 documents: cases are cleaned and
        // the rows inserted.
        QList<DocItem> page;
        for (int i = 0; i < 50; ++i)
            page.append(DocItem {.title = QStringLiteral("案例%1").arg(i),
                .content = QStringLiteral("<p style=\"background-color: rgb(255, 255, 255);\">正文</p>").repeated(40),
                .time = QStringLiteral("2021-01-01"),
                .unit = QStringLiteral("审计署")});
        QList<DocItem> loaded;
        for (int i = 0; i < 199; ++i)
            loaded.append(page);
        loaded.resize(9950);

        std::unique_ptr<DocListModel> model;
        QList<DocItem> arriving;
        int inserted = 0;
        const double ms = medianMs(
            [&] {
                model = std::make_unique<DocListModel>();
                model->append(loaded);
                connect(model.get(), &QAbstractItemModel::rowsInserted, model.get(), [&] { ++inserted; });
                arriving = page;
            },
            [&] {
                for (DocItem &item : arriving)
                    item.content.remove(DataModel::kWhiteBackground);
                model->append(arriving);
            });
        QCOMPARE(model->count(), 10000);
        QCOMPARE(inserted, runs());
        report("appending page 200 of 50 to 9,950 documents", ms, 5.0);
    }

    void openLawDocument()
    {
        // Ours: pushed with the document, rendered on a worker, the first pieces laid out.
        QQuickItem *viewer = viewerStack();
        QList<double> ours;
        for (int run = 0; run < runs(); ++run)
            ours.append(openToFrameMs(viewer, lawDocument(m_lawHtml), [this] { return viewerShowsText(); }));
        QVERIFY(viewerShowsText());
        QVERIFY(!currentScreen()->findChild<QQuickItem *>(QStringLiteral("mdDocPlaceholder"))->isVisible());

        // The peer: the same conversion, then the whole rendering read and laid out by Qt in one item.
        QQuickItem *whole = wholeTextStack();
        QList<double> peer;
        for (int run = 0; run < runs(); ++run) {
            QElapsedTimer conversion;
            conversion.start();
            const QString rendered = renderedLaw(m_lawHtml);
            const double convertMs = double(conversion.nsecsElapsed()) / 1e6;
            peer.append(convertMs + openToFrameMs(whole, {{"rendered", rendered}}, [this] { return wholeTextShown(); }));
        }
        reportAgainstPeer("opening a 1 MB law document in MdDocDetail, to the first frame showing it", median(ours),
            50.0, "Qt's rich text with the whole document in one item", median(peer));
    }

    void scrollLawDocument_data()
    {
        QTest::addColumn<bool>("pageAFrame");
        QTest::newRow("a page a frame (PageDown held)") << true;
        QTest::newRow("at the fastest flick (2500 px/s)") << false;
    }

    void scrollLawDocument()
    {
        QFETCH(bool, pageAFrame);
        const qreal step = pageAFrame ? m_window->height() - 2 : 2500.0 / 60.0;
        QList<double> oursFrame, oursDrawn, oursStall, peerFrame, peerDrawn, peerStall;
        int oursFrames = 0, oursOver = 0;
        int peerFrames = 0, peerOver = 0;
        // A flick through the whole document is some 2,500 frames each: once is enough.
        const int scrolls = pageAFrame ? runs() : 1;
        for (int run = 0; run < scrolls; ++run) {
            QQuickItem *viewer = viewerStack();
            openToFrameMs(viewer, lawDocument(m_lawHtml), [this] { return viewerShowsText(); });
            const Scrolling ours = scrollToEnd(currentScreen()->findChild<QQuickItem *>(QStringLiteral("mdDocBody")), step);
            oursFrame.append(ours.longestFrameMs);
            oursDrawn.append(ours.longestBeforePresentMs);
            oursStall.append(ours.longestStallMs);
            oursFrames = ours.frames;
            oursOver = ours.framesOver16Ms;

            QQuickItem *whole = wholeTextStack();
            openToFrameMs(whole, {{"rendered", renderedLaw(m_lawHtml)}}, [this] { return wholeTextShown(); });
            const Scrolling peer
                = scrollToEnd(currentScreen()->findChild<QQuickItem *>(QStringLiteral("wholeFlickable")), step);
            peerFrame.append(peer.longestFrameMs);
            peerDrawn.append(peer.longestBeforePresentMs);
            peerStall.append(peer.longestStallMs);
            peerFrames = peer.frames;
            peerOver = peer.framesOver16Ms;
        }
        const QByteArray what = "scrolling the 1 MB law document top to bottom, " + QByteArray(QTest::currentDataTag())
            + ", longest frame (" + QByteArray::number(oursOver) + " of " + QByteArray::number(oursFrames)
            + " frames over 16 ms)";
        reportAgainstPeer(what.constData(), median(oursFrame), 16.0,
            qPrintable(QStringLiteral("the whole document in one item (%1 of %2 frames over 16 ms)")
                    .arg(peerOver)
                    .arg(peerFrames)),
            median(peerFrame), scrolls);
        qInfo("  the same frames before the driver presents them: %.1f ms; the whole document in one item: %.1f ms; "
              "ratio %.2f",
            median(oursDrawn), median(peerDrawn), median(oursDrawn) / std::max(median(peerDrawn), 0.001));
        qInfo("  longest time the event loop did not turn while scrolling: %.1f ms (goal <= 16 ms); the whole "
              "document in one item: %.1f ms; ratio %.2f",
            median(oursStall), median(peerStall), median(oursStall) / std::max(median(peerStall), 0.001));
    }

    void convertLawDocument()
    {
        // The C++ part of opening: HTML to Markdown to rich text.
        QString markdown;
        QString rendered;
        const double toMarkdown = medianMs([] {}, [&] { markdown = htmlToMarkdown(m_lawHtml); });
        const double toRichText = medianMs([] {}, [&] { rendered = renderMarkdown(markdown); });
        QList<RichTextPiece> pieces;
        const double toPieces = medianMs([] {}, [&] { pieces = splitRichText(rendered); });
        qInfo("1 MB law document on the worker: HTML to Markdown %.1f ms, Markdown to rich text %.1f ms, cut into %lld "
              "pieces %.1f ms (median of %d)",
            toMarkdown, toRichText, qint64(pieces.size()), toPieces, runs());
        QTextDocument document;
        const double setHtml = medianMs([&] { document.clear(); }, [&] { document.setHtml(rendered); });
        const double layout = medianMs(
            [&] {
                document.setTextWidth(500);
                document.size();
            },
            [&] {
                document.setTextWidth(1068);
                document.size();
            });
        qInfo("  Qt rich text of it: reading %.1f ms, layout at 1068 px %.1f ms", setHtml, layout);
        QTest::setBenchmarkResult(toMarkdown + toRichText, QTest::WalltimeMilliseconds);
    }

    void convertShapes_data()
    {
        QTest::addColumn<SampleDocs::Shape>("shape");
        using SampleDocs::Shape;
        for (Shape shape : {Shape::LawText, Shape::Blocks, Shape::Table, Shape::SpannedTable, Shape::RaggedTable,
                 Shape::BareAmpersands, Shape::DeepNesting})
            QTest::newRow(SampleDocs::shapeName(shape)) << shape;
    }

    void convertShapes()
    {
        // Any 1 MB document, whatever its shape, converts and renders well within a second.
        QFETCH(SampleDocs::Shape, shape);
        const QString html = SampleDocs::shapeHtml(shape, 1000 * 1000);
        const double bytes = double(html.toUtf8().size());
        QString markdown;
        QString rendered;
        const double toMarkdown = medianMs([] {}, [&] { markdown = htmlToMarkdown(html); });
        const double toRichText = medianMs([] {}, [&] { rendered = renderMarkdown(markdown); });
        const double total = toMarkdown + toRichText;
        qInfo("%-38s %5.2f MB: to Markdown %7.1f ms, to rich text %7.1f ms, together %7.1f ms "
              "(%.1f MB/s; goal < 1000 ms, %.3f of the goal); Markdown %.2f x, rich text %.2f x the input",
            SampleDocs::shapeName(shape), bytes / 1e6, toMarkdown, toRichText, total, bytes / 1e3 / total,
            total / 1000.0, double(markdown.toUtf8().size()) / bytes, double(rendered.toUtf8().size()) / bytes);
        // What the viewer's text item does with it next, once, for comparison: not part of the
        // goal, and slow for long tables.
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        document.setHtml(rendered);
        document.setTextWidth(1068);
        document.size();
        qInfo("%-38s         then Qt rich text reading and layout at 1068 px: %.1f ms (one run)",
            SampleDocs::shapeName(shape), double(timer.nsecsElapsed()) / 1e6);
    }

    void viewerShapes_data()
    {
        QTest::addColumn<SampleDocs::Shape>("shape");
        for (SampleDocs::Shape shape : SampleDocs::kViewerShapes)
            QTest::newRow(SampleDocs::shapeName(shape)) << shape;
    }

    // Ours and the one item, each shape best in a process of its own (the figures of memory are
    // the process's): `bench_legalsearch viewerShapes:"one long line"`.
    void viewerShapes()
    {
        QFETCH(SampleDocs::Shape, shape);
        const QString html = SampleDocs::shapeHtml(shape, 1000 * 1000);
        // What a shape's first viewing in the process costs beyond later ones: the screen's
        // types made, the faces found for its characters and their glyphs cached as drawn
        // (tables are drawn as pictures, through other caches than text). Qt keeps those for
        // the process's life, so they are said on a line of their own and not counted as what
        // a viewing leaves.
        const Viewing first = viewInMdDocDetail(html);
        QList<Viewing> ours;
        for (int run = 0; run < shapeRuns(); ++run)
            ours.append(viewInMdDocDetail(html));
        printViewing("MdDocDetail", shape, html, ours, kViewerShowLimitMs);
        qInfo("  before these, the first viewing in this process: its text in %.1f ms, %.1f MB kept once closed "
              "(caches for the process's life, not counted above)",
            first.textMs, first.closedMb);
    }

    Viewing viewInMdDocDetail(const QString &html)
    {
        return view(viewerStack(), lawDocument(html), [this] { return viewerShowsText(); }, QStringLiteral("mdDocBody"),
            [this] {
                QObject *selection = currentScreen()->findChild<QObject *>(QStringLiteral("docSelection"));
                QObject *copier = currentScreen()->findChild<QObject *>(QStringLiteral("docCopier"));
                QElapsedTimer timer;
                timer.start();
                QMetaObject::invokeMethod(selection, "selectAll");
                QMetaObject::invokeMethod(copier, "copy");
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                if (QGuiApplication::clipboard()->text().size() < 1000)
                    qFatal("nothing was copied");
                return ms;
            },
            kShapeFrames, kViewerShowLimitMs);
    }

    void viewerShapesInOneItem_data()
    {
        QTest::addColumn<SampleDocs::Shape>("shape");
        // One paragraph of 1 MB in one item takes longer to lay out, frame after frame, than a
        // test function may run: it has no peer figures.
        for (SampleDocs::Shape shape : SampleDocs::kViewerShapes) {
            if (shape != SampleDocs::Shape::LongLine)
                QTest::newRow(SampleDocs::shapeName(shape)) << shape;
        }
    }
    void viewerShapesInOneItem()
    {
        // The one item lays such documents out on the event loop, frame after frame, for
        // minutes: asked for by name, or with TALLYRA_BENCH_PEER_SHAPES=1, not in every run.
        if (!qEnvironmentVariableIntValue("TALLYRA_BENCH_PEER_SHAPES")
            && !QCoreApplication::arguments().join(' ').contains(QLatin1String("viewerShapesInOneItem")))
            QSKIP("the one-item peer of the shapes runs with TALLYRA_BENCH_PEER_SHAPES=1");
        QFETCH(SampleDocs::Shape, shape);
        const QString html = SampleDocs::shapeHtml(shape, 1000 * 1000);
        QList<Viewing> peers;
        for (int run = 0; run < shapeRuns(); ++run) {
            QElapsedTimer conversion;
            conversion.start();
            const QString rendered = renderedLaw(html);
            const double convertMs = double(conversion.nsecsElapsed()) / 1e6;
            QQuickItem *whole = wholeTextStack();
            Viewing peer = view(whole, {{"rendered", rendered}}, [this] { return wholeTextShown(); },
                QStringLiteral("wholeFlickable"), [this] {
                    QQuickItem *text = currentScreen()->findChild<QQuickItem *>(QStringLiteral("wholeText"));
                    QElapsedTimer timer;
                    timer.start();
                    QMetaObject::invokeMethod(text, "selectAll");
                    QMetaObject::invokeMethod(text, "copy");
                    return double(timer.nsecsElapsed()) / 1e6;
                },
                60, kPeerShowLimitMs);
            // The one item's document is converted before it is pushed: count that in.
            if (peer.textMs >= 0) {
                peer.firstFrameMs += convertMs;
                peer.textMs += convertMs;
            }
            peers.append(peer);
        }
        printViewing("one Qt rich text item", shape, html, peers, kPeerShowLimitMs);
    }

    void openLawDocumentQtPipeline()
    {
        // For comparison: Qt's own HTML -> Markdown -> Markdown pipeline on the same document,
        // laid out at the viewer's width (no screen around it, so this figure flatters it).
        const double ms = medianMs([] {},
            [&] {
                QTextDocument document;
                document.setHtml(m_lawHtml);
                const QString markdown = document.toMarkdown();
                QTextDocument rendered;
                rendered.setMarkdown(markdown);
                rendered.setTextWidth(1068);
                rendered.size();
            });
        qInfo("Qt's setHtml -> toMarkdown -> setMarkdown -> layout, same document: %.1f ms median of %d", ms, runs());
        QTest::setBenchmarkResult(ms, QTest::WalltimeMilliseconds);
    }
};

int main(int argc, char *argv[])
{
    // The program's own handling of freed memory, measured with the rest.
    FreedMemory::returnPromptly();
    // Every frame on this thread, where it is timed (see above).
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    // The screens measured as users see them: the program's style, fonts and locale.
    MyApp::applyApplicationSettings(app);
    MyApp::applyFonts();
    BenchLegalSearch bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_legalsearch.moc"
