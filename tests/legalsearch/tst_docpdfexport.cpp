#include "docpdfexport.h"
#include "feedback.h"
#include "sampledocs.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "stallmeter.h"
#include "testpreferences.h"
#include "viewerpush.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

namespace {
// What poppler's tool prints for a PDF (the text in reading order, the fonts, the page facts).
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

const DocItem kLaw {
    QStringLiteral("中华人民共和国审计法（2021修正）"),
    QStringLiteral("<p>第一条 为了加强国家的<strong>审计监督</strong>，维护国家财政经济秩序，<em>提高</em>财政资金使用效益。</p>"
                   "<table border=\"1\"><tr><th>项目</th><th>金额</th></tr>"
                   "<tr><td>预算收入</td><td>1200万元</td></tr><tr><td>预算支出</td><td>980万元</td></tr></table>"
                   "<ul><li>审计机关依照法律规定</li><li>独立行使审计监督权</li></ul>"),
    QStringLiteral("2021-10-23"),
    QStringLiteral("全国人民代表大会常务委员会"),
};
} // namespace

// A law or case written as an A4 PDF: its text checked with pdftotext, its fonts embedded, its
// first page looked at as a picture; Ctrl+S on the viewer writes it through the save dialog,
// off the event loop, under the overlay.
class TestDocPdfExport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    ScreenHarness *m_screens = nullptr;

    bool pushViewer(const DocItem &doc)
    {
        return ::pushViewer(*m_screens, QStringLiteral("MdDocDetail"), doc)
               && QTest::qWaitFor([this] { return m_screens->isShowing("mdDocDetail"); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useFreshPreferences(m_dir);
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        // The splash screen has moved on to the login screen.
        QVERIFY(QTest::qWaitFor([this] { return m_screens->stackDepth() >= 2 && !m_screens->topScreenName().startsWith('<'); }));
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "中华人民共和国审计法" << "中华人民共和国审计法";
        QTest::newRow("separators and reserved") << "审计/财政\\收支:规定*?\"<>|" << "审计_财政_收支_规定______";
        QTest::newRow("control characters and runs of spaces") << "第一章\t\n  总则" << "第一章 总则";
        QTest::newRow("trailing dots and spaces") << "审计法. . " << "审计法";
        QTest::newRow("nothing left") << " ... " << "文档";
        QTest::newRow("a device name") << "CON" << "_CON";
        QTest::newRow("a device name with a suffix") << "nul.txt" << "_nul.txt";
        QTest::newRow("too long") << QString(150, QChar(0x5ba1)) << QString(100, QChar(0x5ba1));
        QTest::newRow("cut before half a character") << (QString(99, 'a') + QString::fromUcs4(U"\U00020000"))
                                                      << QString(99, 'a');
    }

    void safeFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(DocPdfExport::safeFileName(title), name);
    }

    void pdfHoldsTheDocument()
    {
#if defined(Q_OS_WIN)
        QSKIP("reads the PDF with poppler's tools, which are Linux programs");
#endif
        const QString path = m_dir.filePath("law.pdf");
        QCOMPARE(DocPdfExport::writePdf(kLaw, path), QString());

        const QString text = popplerOutput("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
        for (const QString &expected : {QStringLiteral("中华人民共和国审计法（2021修正）"), QStringLiteral("全国人民代表大会常务委员会"),
                                        QStringLiteral("2021-10-23"), QStringLiteral("审计监督"), QStringLiteral("预算收入"),
                                        QStringLiteral("1200万元"), QStringLiteral("980万元"), QStringLiteral("独立行使审计监督权"),
                                        QStringLiteral("独立行使审计监督权")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
        // The title comes first, then the unit, then the text; a table's row stays on one line.
        QVERIFY(text.indexOf(QStringLiteral("审计法（2021修正）")) < text.indexOf(QStringLiteral("全国人民代表大会")));
        QVERIFY(text.indexOf(QStringLiteral("全国人民代表大会")) < text.indexOf(QStringLiteral("第一条")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("预算收入\\s+1200万元"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s*/\\s*1\\s*\\n"))));

        const QString info = popplerOutput("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("中华人民共和国审计法")), qPrintable(info));

        // Every font the text uses travels in the file.
        const QStringList fonts = popplerOutput("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.split(' ', Qt::SkipEmptyParts).value(font.split(' ', Qt::SkipEmptyParts).size() - 5) == "yes",
                     qPrintable(font));

        // The first page as a picture: something is drawn (and is kept for a look when asked).
        const QString shots = qEnvironmentVariable("TALLYRA_SHOT_DIR", m_dir.path());
        const QString prefix = shots + "/pdf-first-page";
        QCOMPARE(popplerOutput("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, prefix}), QString());
        const QImage page(prefix + ".png");
        QVERIFY(!page.isNull());
        QCOMPARE(page.width(), 496); // 210 mm at 60 dots per inch
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        QVERIFY(dark > 500);
    }

    void unwritableFileIsSaid()
    {
        const QString error = DocPdfExport::writePdf(kLaw, m_dir.filePath("missing/folder/law.pdf"));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("missing/folder/law.pdf")));
    }

    // Ctrl+S opens the save dialog at the title's name; the chosen file is written on a worker
    // under the overlay while the event loop runs on. Prints the time and the longest stall for
    // a 1 MB law.
    void ctrlSWritesThePdf()
    {
        const DocItem doc {QStringLiteral("审计/条例 1 MB"), SampleDocs::lawHtml(1024 * 1024), QStringLiteral("2024-01-01"),
                           QStringLiteral("国务院")};
        QVERIFY(pushViewer(doc));
        QTRY_VERIFY_WITH_TIMEOUT(m_screens->find("mdDocBody"), 20000);
        // The key reaches the viewer once its push has ended (it may show before then).
        QTRY_VERIFY(m_screens->isSettled());
        QObject *dialog = m_screens->findObject("pdfSaveDialog");
        QVERIFY(dialog);
        m_screens->pressKey(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("selectedFile").toUrl().fileName(), QString("审计_条例 1 MB.pdf"));
        QCOMPARE(dialog->property("title").toString(), QString("导出PDF"));

        auto *exporter = m_screens->findObject("docPdfExport");
        QVERIFY(exporter);
        QSignalSpy saved(exporter, SIGNAL(saved(QString)));
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        // The dialog's own choice: the title's name in the documents folder, or the home folder
        // where there is none.
        const QString path = dialog->property("selectedFile").toUrl().toLocalFile();
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder + "/x").absolutePath());
        QFile::remove(path);
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        stalls.start();
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Loading);
        QCOMPARE(Feedback::instance()->overlayText(), DocPdfExport::kStatus);
        QVERIFY(exporter->property("busy").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() == 1 || alerts.count() > 0, 60000);
        QVERIFY2(alerts.isEmpty(), qPrintable(alerts.value(0).value(1).toString()));
        QCOMPARE(saved.at(0).at(0).toString(), path);
        const qint64 took = clock.elapsed();
        const double stall = stalls.stop();
        qInfo("1 MB law to PDF: %lld ms (goal under 2000 ms); longest event-loop stall %.1f ms", took, stall);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(!exporter->property("busy").toBool());
#if defined(Q_OS_WIN)
        QVERIFY(QFileInfo(path).size() > 0);
        return; // the pages are read with poppler's tools, which are Linux programs
#endif
        const QString info = popplerOutput("pdfinfo", {path});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() > 100, qPrintable(info));
        const QString last = popplerOutput("pdftotext", {"-f", pages.captured(1), "-l", pages.captured(1), path, "-"});
        QVERIFY2(last.contains(QRegularExpression(pages.captured(1) + "\\s*/\\s*" + pages.captured(1))), qPrintable(last));
    }
};

SCREEN_TEST_MAIN(TestDocPdfExport)
#include "tst_docpdfexport.moc"
