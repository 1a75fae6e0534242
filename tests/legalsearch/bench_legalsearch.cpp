#include "datamodel.h"
#include "doclistmodel.h"
#include "docreader.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "sampledocs.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <memory>

// Timings of the legal search paths users wait for. Each figure is the median of
// TALLYRA_BENCH_RUNS runs (3 by default, so that ctest stays quick).
class BenchLegalSearch : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_lawHtml;
    std::unique_ptr<QQuickItem> m_stack;

    static int runs()
    {
        return std::max(1,
            qEnvironmentVariableIntValue("TALLYRA_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLYRA_BENCH_RUNS")
                                                               : 3);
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
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    }

    static void report(const char *what, double ms, double goalMs)
    {
        qInfo("%s: %.3f ms median of %d (goal <= %.1f ms, %.2f of the goal)", what, ms, runs(), goalMs, ms / goalMs);
        QTest::setBenchmarkResult(ms, QTest::WalltimeMilliseconds);
    }

    // Time from pushing a screen on a navigation stack (as the list screens do) until its
    // first frame has been drawn.
    double openMs(const QByteArray &screenQml, const QVariantMap &properties, QQuickItem **shown = nullptr)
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
        QQuickItem *stack = m_stack.get();
        stack->setParentItem(m_window->contentItem());
        stack->setSize(m_window->size());
        const double ms = medianMs(
            [&] {
                QMetaObject::invokeMethod(stack, "close");
                m_window->grabWindow();
            },
            [&] {
                QMetaObject::invokeMethod(stack, "open", Q_ARG(QVariant, properties));
                m_window->grabWindow();
            });
        if (shown)
            *shown = stack->property("currentItem").value<QQuickItem *>();
        return ms;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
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
        QQuickItem *screen = nullptr;
        const double ms = openMs("MdDocDetail { }",
            {{"doc",
                QVariant::fromValue(
                    DocItem {.title = QStringLiteral("1 MB"), .content = m_lawHtml, .time = {}, .unit = {}})}},
            &screen);
        report("opening a 1 MB law document in MdDocDetail, to the first frame", ms, 300.0);
        // The frame measured shows the document, not the placeholder.
        QVERIFY(screen);
        auto *text = screen->findChild<QQuickItem *>(QStringLiteral("mdDocText"));
        QVERIFY(text);
        QVERIFY(text->property("length").toInt() > 200000);
        QVERIFY(!screen->findChild<QQuickItem *>(QStringLiteral("mdDocPlaceholder"))->isVisible());
    }

    void convertLawDocument()
    {
        // The C++ part of opening: HTML to Markdown to rich text.
        QString markdown;
        QString rendered;
        const double toMarkdown = medianMs([] {}, [&] { markdown = htmlToMarkdown(m_lawHtml); });
        const double toRichText = medianMs([] {}, [&] { rendered = renderMarkdown(markdown); });
        qInfo("1 MB law document: HTML to Markdown %.1f ms, Markdown to rich text %.1f ms (median of %d)", toMarkdown,
            toRichText, runs());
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

QTEST_MAIN(BenchLegalSearch)
#include "bench_legalsearch.moc"
