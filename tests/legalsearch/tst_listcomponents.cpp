/*
 * Runs the QML parts that list screens share in a real window and checks them by object name,
 * property and signal. Each test passes a QML snippet to load(), which builds the item, shows it
 * in a new window and keeps both in members until the next load. Key and mouse events go to that
 * window, so focus and position matter as they do for a user.
 */
#include "screentestmain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The shared list parts used by several screens, exercised on their own.
class TestListComponents : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // Members are destroyed in reverse order, so the engine, declared first, outlives the window
    // and the item it created.
    std::unique_ptr<QQuickWindow> m_window;
    // Shown in m_window, which does not own it; goes before the window.
    std::unique_ptr<QQuickItem> m_item;

    // Returns null if the QML does not build or the window is never exposed. The item stays owned
    // by m_item, so the pointer is valid only until the next load().
    QQuickItem *load(const QByteArray &qml)
    {
        // The old item goes while its window still exists; that window is replaced further down.
        m_item.reset();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Tallyra.Shell\n" + qml, QUrl("qrc:/test.qml"));
        m_item.reset(qobject_cast<QQuickItem *>(component.create()));
        QQuickItem *item = m_item.get();
        if (!item) {
            qWarning() << component.errors();
            return nullptr;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 200);
        // This sets the visual parent only; ownership stays with m_item.
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(400, 200));
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return item;
    }

    // Searches all descendants by objectName, not root itself, and returns null if none matches.
    static QQuickItem *child(QQuickItem *root, const char *name)
    {
        return root->findChild<QQuickItem *>(QLatin1String(name));
    }

private Q_SLOTS:
    void searchBarSearchesWithTheFieldText()
    {
        QQuickItem *bar = load("ListViewSearchBar {}");
        QVERIFY(bar);
        QQuickItem *field = child(bar, "searchField");
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("输入检索关键字"));
        // The signal is declared in QML and has no C++ member pointer, so the string form is
        // needed.
        QSignalSpy spy(bar, SIGNAL(search(QString)));

        // Key events sent to the window go to its focus item.
        field->forceActiveFocus();
        for (const char key : {'a', 'b', 'c'})
            QTest::keyClick(m_window.get(), key);
        QCOMPARE(bar->property("text").toString(), QStringLiteral("abc"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // The spy's count accumulates: 1 here shows that typing three letters did not search by
        // itself, and the click and the Space key then add one each.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("abc"));

        QQuickItem *button = child(bar, "searchButton");
        QVERIFY(button);
        QCOMPARE(button->width(), 30.0);
        // mouseClick takes window coordinates, so the button's centre is mapped out of its own.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("abc"));

        // From the keyboard: Tab to the magnifier, then Space.
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(spy.count(), 3);
    }

    void loadingTileSpinsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("spinning");
        QTest::newRow("spinning") << true;
        QTest::newRow("still") << false;
    }

    void loadingTileSpinsOnlyWhenAsked()
    {
        QFETCH(bool, spinning);
        // The text ends in two spaces, which must reach the label untrimmed.
        QQuickItem *tile = load(
            QByteArray("LoadingTile { text: \"加载中...  \"; spinning: ") + (spinning ? "true" : "false") + " }");
        QVERIFY(tile);
        QCOMPARE(child(tile, "loadingTileText")->property("text").toString(), QStringLiteral("加载中...  "));
        QQuickItem *indicator = child(tile, "loadingTileIndicator");
        // isVisible() also depends on the parents, so true is possible only because load() has
        // shown the item in a window.
        QCOMPARE(indicator->isVisible(), spinning);
        QCOMPARE(indicator->width(), 12.0);
    }

    void loadingLabelAndBottomBar()
    {
        QQuickItem *column = load("Column { LoadingLabel { objectName: \"label\"; width: 400; height: 150 }"
                                  " ListViewBottomBar { objectName: \"bottom\"; width: 400; text: \"共120条\" } }");
        QVERIFY(column);
        // No loadState is set here, so this is the label's default text.
        QCOMPARE(child(column, "loadingLabelText")->property("text").toString(), QStringLiteral("加载中..."));
        QVERIFY(!child(column, "loadingLabelImage")->isVisible());
        QQuickItem *text = child(column, "bottomBarText");
        QCOMPARE(text->property("text").toString(), QStringLiteral("共120条"));
        QCOMPARE(text->property("font").value<QFont>().pixelSize(), 14);
    }

    // The empty state says where the list's loading stands.
    void loadingLabelFollowsTheLoadState_data()
    {
        // Each state is the name of a LoadState value, pasted into the QML source below. The five
        // states share three texts: Idle reads like Loading, and Complete like Empty.
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("idle") << QByteArray("Idle") << QStringLiteral("加载中...");
        QTest::newRow("loading") << QByteArray("Loading") << QStringLiteral("加载中...");
        QTest::newRow("empty") << QByteArray("Empty") << QStringLiteral("无数据");
        QTest::newRow("complete, and nothing in it") << QByteArray("Complete") << QStringLiteral("无数据");
        QTest::newRow("failed") << QByteArray("Failed") << QStringLiteral("加载失败，按F5重试");
    }

    void loadingLabelFollowsTheLoadState()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, text);
        QQuickItem *label = load("LoadingLabel { loadState: LoadState." + state + " }");
        QVERIFY(label);
        QCOMPARE(child(label, "loadingLabelText")->property("text").toString(), text);
    }
};

SCREEN_TEST_MAIN(TestListComponents)
#include "tst_listcomponents.moc"
