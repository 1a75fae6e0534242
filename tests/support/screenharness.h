#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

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

    bool load(); // the application window, starting at "/"
    QQuickWindow *window() const;
    QQmlApplicationEngine *engine() const { return m_engine; }

    // The first visible item with this objectName (searching the whole window, popups included).
    QQuickItem *find(const QString &objectName) const;
    QObject *findObject(const QString &objectName) const;
    // The top screen of the navigation stack.
    QQuickItem *currentScreen() const;
    int stackDepth() const;

    bool click(const QString &objectName);
    bool click(QQuickItem *item);
    void typeText(const QString &text);
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool setText(const QString &objectName, const QString &text);

    // Saves the window as <TALLYRA_SHOT_DIR>/<name>.png when that variable is set (run the test
    // under Xvfb with QT_QPA_PLATFORM=xcb to see Material as users do); otherwise does nothing.
    void screenshot(const QString &name) const;

private:
    QQmlApplicationEngine *m_engine = nullptr;
};
