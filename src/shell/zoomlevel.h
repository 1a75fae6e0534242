#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A zoom factor that the keyboard and the wheel step in and out (Ctrl+plus, Ctrl+minus, Ctrl+0):
// a document's text size, a picture's scale. Steps multiply by a fixed ratio and stop at the
// bounds; a step that passes 1 stops at 1, so the original size is always one of the steps.
class ZoomLevel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal factor READ factor NOTIFY factorChanged)
    Q_PROPERTY(qreal minimum READ minimum WRITE setMinimum NOTIFY boundsChanged)
    Q_PROPERTY(qreal maximum READ maximum WRITE setMaximum NOTIFY boundsChanged)
public:
    static constexpr qreal kStep = 1.25;

    using QObject::QObject;

    qreal factor() const { return m_factor; }
    qreal minimum() const { return m_minimum; }
    void setMinimum(qreal minimum);
    qreal maximum() const { return m_maximum; }
    void setMaximum(qreal maximum);

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void reset();
    // A wheel turn with this vertical angle: away from the user zooms in.
    Q_INVOKABLE void wheel(int angleDeltaY);

Q_SIGNALS:
    void factorChanged();
    void boundsChanged();

private:
    void setFactor(qreal factor);

    qreal m_factor = 1.0;
    qreal m_minimum = 0.5;
    qreal m_maximum = 4.0;
};
