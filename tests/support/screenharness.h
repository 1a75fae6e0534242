#pragma once

#include <QObject>
#include <QPointF>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

// Loads the real application window headless and drives it like a user: find items by
// objectName, click them, type into them. Construct after pointing Deployment at test servers.
class ScreenHarness : public QObject
{
    Q_OBJECT
public:
    explicit ScreenHarness(QObject *parent = nullptr);
    ~ScreenHarness() override;

    // The application window, starting at "/". The test must start with SCREEN_TEST_MAIN
    // (screentestmain.h), which sets the program's style before any QML is loaded.
    // initialProperties: set on the window before it first shows, as the program's start does.
    bool load(const QVariantMap &initialProperties = {});
    QQuickWindow *window() const;
    QQmlApplicationEngine *engine() const { return m_engine; }

    // The first visible item with this objectName (searching the whole window, popups included).
    QQuickItem *find(const QString &objectName) const;
    QObject *findObject(const QString &objectName) const;
    // The tooltip (HoverTip) of the visible item with this objectName, shown or not.
    QQuickItem *tipOf(const QString &objectName) const;
    // Its text, or "<no tip>".
    QString tipText(const QString &objectName) const;
    // The top screen of the navigation stack.
    QQuickItem *currentScreen() const;
    int stackDepth() const;
    // The top screen's objectName, or "<moving>" while the stack is in a transition.
    QString topScreenName() const;
    // The screen is on top of the stack and its push transition has ended, so clicks land on it.
    bool isShowing(const QString &objectName) const;
    // The first visible object with this objectName (dialogs stay in the tree when closed).
    QObject *findVisibleObject(const QString &objectName) const;
    // A popup (dialog, drawer) with this objectName has finished opening: its items stand where
    // they are drawn, so clicks land on them.
    bool isOpen(const QString &objectName) const;
    // No screen or popup is moving: the stack's transition and every popup's opening are over.
    bool isSettled() const;
    // A property of the item with this objectName, or "<missing objectName>" when none is shown
    // (so that a comparison names what was not found).
    QVariant propertyOf(const QString &objectName, const char *property) const;
    // Evaluates a QML expression with the imports of the given item, as the screen itself would
    // (the QML singletons of one engine are that engine's own).
    static QVariant evaluateIn(QQuickItem *item, const QString &expression);

    bool click(const QString &objectName);
    bool click(QQuickItem *item);
    void typeText(const QString &text);
    // Drags files from another program over the middle of item, as the window system delivers
    // it; true when a drop target there takes them. dropFiles then lets go (true when the drop
    // was taken), leaveDrag takes them away again.
    bool dragFilesOver(QQuickItem *item, const QList<QUrl> &files);
    bool dropFiles(QQuickItem *item, const QList<QUrl> &files);
    void leaveDrag();
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool setText(const QString &objectName, const QString &text);

    // Saves the window as <TALLYRA_SHOT_DIR>/<name>.png when that variable is set (run the test
    // under Xvfb with QT_QPA_PLATFORM=xcb to see Material as users do); otherwise does nothing.
    void screenshot(const QString &name) const;

private:
    QQmlApplicationEngine *m_engine = nullptr;
    QMimeData m_dragged;
};
