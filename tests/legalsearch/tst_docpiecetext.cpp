#include "screentestmain.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// A piece of a document drawn as one picture shows what the text edit itself draws: a table's
// borders (also where the piece reaches above its top, as a table's part overlapping the one
// before it does), the selection, the text's colour; a piece too large for a picture is drawn
// as the text edit draws it, and going from one to the other and back shows the same piece.
class TestDocPieceText : public QObject
{
    Q_OBJECT

    static constexpr QRgb kPage = 0xFFFAFAFA;
    static constexpr QRgb kBorder = 0xFF9E9E9E;

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_piece;

    // A table as the viewer renders one, its cells' text black on the light page.
    static QString table(int rows)
    {
        QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"6\" "
                                      "style=\"border-collapse: collapse; border-color: #9e9e9e; border-style: solid;\">");
        for (int row = 0; row < rows; ++row)
            html += QStringLiteral("<tr><td>第%1行</td><td>审计说明</td></tr>").arg(row);
        return html + QStringLiteral("</table>");
    }

    QQuickItem *piece(const QString &html, qreal topPadding, bool picture)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Tallyra.LegalSearch\n"
                          "DocPieceText { x: 10; y: 50; width: 300; readOnly: true; textFormat: TextEdit.RichText;"
                          " font.pixelSize: 15; color: \"black\"; selectionColor: \"#2196F3\"; selectedTextColor: \"white\" }",
            QUrl());
        m_piece.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_piece) {
            qWarning() << component.errors();
            return nullptr;
        }
        m_piece->setProperty("topPadding", topPadding);
        m_piece->setProperty("drawnAsPicture", picture);
        m_piece->setProperty("text", html);
        m_piece->setParentItem(m_window->contentItem());
        return m_piece.get();
    }

    // The window as it is drawn next.
    QImage shot() const
    {
        m_window->update();
        return m_window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    }

    static bool hasColour(const QImage &image, const QRect &area, QRgb colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

    static int darkPixels(const QImage &image, const QRect &area)
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        return dark;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(QColor::fromRgba(kPage));
        m_window->resize(400, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_piece.reset(); }

    // The table's border above the piece (where a part overlaps the one before it) and its
    // grid inside it, in the border's own colour, as the text edit draws them.
    void tableBordersAboveAndInside_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("text edit's own drawing") << false;
        QTest::newRow("picture") << true;
    }
    void tableBordersAboveAndInside()
    {
        QFETCH(bool, picture);
        QQuickItem *text = piece(table(3), -10, picture);
        QVERIFY(text);
        const QImage image = shot();
        const int top = 50;
        // Above the piece: the table's top border.
        QVERIFY(hasColour(image, QRect(20, top - 10, 100, 9), kBorder));
        // Down the piece's left edge: the table's left border all the way.
        for (int y = top; y < top + int(text->height()) - 2; ++y)
            QVERIFY2(hasColour(image, QRect(10, y, 3, 1), kBorder), qPrintable(QString::number(y)));
        QVERIFY(darkPixels(image, QRect(10, top, 300, int(text->height()))) > 50);
    }

    // A table wider than the piece (columns of fixed widths that cannot fit) is drawn whole,
    // past the piece's right edge, where the view scrolls across to it.
    void tableWiderThanThePiece_data() { tableBordersAboveAndInside_data(); }
    void tableWiderThanThePiece()
    {
        QFETCH(bool, picture);
        QQuickItem *text = piece(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr>"
                                                "<td width=\"340\">第一列</td><td width=\"200\">审计说明</td></tr></table>"),
            0, picture);
        QVERIFY(text);
        qreal needed = 0;
        QVERIFY(QMetaObject::invokeMethod(text, "neededWidth", Q_RETURN_ARG(qreal, needed)));
        QVERIFY2(needed > 540, qPrintable(QString::number(needed)));
        // The piece ends at x 310; the second column's text starts past 350.
        QVERIFY(darkPixels(shot(), QRect(350, 50, 49, int(text->height()))) > 20);
    }

    // A selected cell shows the selection's colour behind its text.
    void selectionIsDrawn()
    {
        QQuickItem *text = piece(table(2), 0, true);
        QVERIFY(text);
        const QImage unselected = shot();
        QVERIFY(!hasColour(unselected, QRect(10, 50, 300, int(text->height())), 0xFF2196F3));
        QMetaObject::invokeMethod(text, "select", Q_ARG(int, 0), Q_ARG(int, 3));
        QTRY_VERIFY(hasColour(shot(), QRect(10, 50, 300, int(text->height())), 0xFF2196F3));
        QMetaObject::invokeMethod(text, "deselect");
        QTRY_VERIFY(!hasColour(shot(), QRect(10, 50, 300, int(text->height())), 0xFF2196F3));
    }

    // The caret shows in the picture where the keyboard is, and goes with the keyboard.
    void caretIsDrawn()
    {
        QQuickItem *text = piece(table(2), 0, true);
        QVERIFY(text);
        text->setProperty("cursorVisible", true);
        const QRect area(10, 50, 300, int(text->height()));
        const int without = darkPixels(shot(), area);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        text->forceActiveFocus();
        QVERIFY(text->hasActiveFocus());
        // In the first cell's text (before the table stands an empty block of Qt's).
        text->setProperty("cursorPosition", 2);
        QTRY_VERIFY(darkPixels(shot(), area) > without + 10);
        // The caret moves: the picture with it.
        const QRectF first = text->property("cursorRectangle").toRectF();
        const QImage before = shot();
        text->setProperty("cursorPosition", 6);
        QVERIFY(text->property("cursorRectangle").toRectF() != first);
        QTRY_VERIFY(shot() != before);
        text->setFocus(false);
        QTRY_COMPARE(darkPixels(shot(), area), without);
    }

    // The text's colour is the text edit's (white on a dark page, as in the dark theme).
    void textColourIsTheItems()
    {
        QQuickItem *text = piece(table(2), 0, true);
        QVERIFY(text);
        m_window->setColor(QColor(0x30, 0x30, 0x30));
        text->setProperty("color", QColor(Qt::white));
        const QImage image = shot();
        m_window->setColor(QColor::fromRgba(kPage));
        QVERIFY(hasColour(image, QRect(10, 50, 300, int(text->height())), 0xFFFFFFFF));
    }

    // A piece too large for a picture is drawn by the text edit; switching between the two
    // ways, back and forth, draws it each time.
    void tooLargeForAPictureAndBack()
    {
        QQuickItem *text = piece(table(700), 0, true);
        QVERIFY(text);
        QVERIFY(text->width() * text->height() > 4 * 1024 * 1024);
        QVERIFY(darkPixels(shot(), QRect(10, 50, 300, 300)) > 50);
        text->setProperty("text", table(3));
        QVERIFY(darkPixels(shot(), QRect(10, 50, 300, int(text->height()))) > 50);
        text->setProperty("drawnAsPicture", false);
        QVERIFY(darkPixels(shot(), QRect(10, 50, 300, int(text->height()))) > 50);
        text->setProperty("drawnAsPicture", true);
        text->setProperty("text", table(700));
        QVERIFY(darkPixels(shot(), QRect(10, 50, 300, 300)) > 50);
    }
};

SCREEN_TEST_MAIN(TestDocPieceText)
#include "tst_docpiecetext.moc"
