/*
 * Steps a zoom factor by a fixed ratio, with every change passing through setFactor(), which
 * applies the bounds and signals only real changes.
 */
#include "zoomlevel.h"

#include <QtMath>

void ZoomLevel::setMinimum(qreal minimum)
{
    if (qFuzzyCompare(minimum, m_minimum))
        return;
    m_minimum = minimum;
    Q_EMIT boundsChanged();
    // Brings the present factor inside the new bounds.
    setFactor(m_factor);
}

void ZoomLevel::setMaximum(qreal maximum)
{
    if (qFuzzyCompare(maximum, m_maximum))
        return;
    m_maximum = maximum;
    Q_EMIT boundsChanged();
    setFactor(m_factor);
}

void ZoomLevel::zoomIn()
{
    const qreal next = m_factor * kStep;
    // From 0.9 a step would give 1.125, so it stops at 1.0; the next one gives 1.25.
    setFactor(m_factor < 1.0 && next > 1.0 ? 1.0 : next);
}

void ZoomLevel::zoomOut()
{
    const qreal next = m_factor / kStep;
    setFactor(m_factor > 1.0 && next < 1.0 ? 1.0 : next);
}

void ZoomLevel::reset()
{
    setFactor(1.0);
}

void ZoomLevel::wheel(int angleDeltaY)
{
    if (angleDeltaY > 0)
        zoomIn();
    else if (angleDeltaY < 0)
        zoomOut();
}

void ZoomLevel::setFactor(qreal factor)
{
    // If the minimum exceeds the maximum, the minimum wins, which keeps the range valid for
    // qBound.
    factor = qBound(m_minimum, factor, qMax(m_minimum, m_maximum));
    // Steps that come back to the original size land on it exactly.
    if (qAbs(factor - 1.0) < 1e-9)
        factor = 1.0;
    if (factor == m_factor)
        return;
    m_factor = factor;
    Q_EMIT factorChanged();
}
