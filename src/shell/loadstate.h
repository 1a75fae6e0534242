#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where the loading of a list stands, so that a screen says "加载中" only while something
// loads (or, in a list that grows page by page, while the next page is to come) and says what
// happened otherwise. The models hold it; the screens show the texts given here.
class LoadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum State {
        Idle,     // nothing in flight; more may come (or nothing was asked for yet)
        Loading,  // a request is in flight
        Complete, // everything there is has been loaded
        Empty,    // the last load ended with nothing to show
        Failed,   // the last load failed; the next one tries again
    };
    Q_ENUM(State)

    static inline const QString kLoadingText = QStringLiteral("加载中...");
    static inline const QString kEmptyText = QStringLiteral("无数据");
    static inline const QString kFailedText = QStringLiteral("加载失败，按F5重试");

    using QObject::QObject;

    // The text of a list's empty state: "加载中..." while a load is under way or to come,
    // otherwise what the last load ended with.
    Q_INVOKABLE QString placeholderText(LoadState::State state) const { return textFor(state); }
    static QString textFor(State state);
};
