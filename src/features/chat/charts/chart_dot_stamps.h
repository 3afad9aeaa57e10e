#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>

class QPainter;

// A chart's point dot drawn once per quarter of a device pixel and then copied: a copy costs a
// fraction of drawing the round dot each time, which counts where thousands of points are drawn.
class ChartDotStamps {
public:
    ChartDotStamps() = default;
    ChartDotStamps(double radius, const QColor& fill, const QColor& outline, double outlineWidth,
                   qreal ratio);

    bool matches(double radius, qreal ratio) const;
    // The dot centred at `centre` (logical pixels of a painter at this ratio, untransformed).
    void stamp(QPainter& painter, QPointF centre) const;

private:
    static constexpr int kPhases = 4;

    double m_radius = -1;
    qreal m_ratio = 0;
    int m_reach = 0;        // device pixels from the stamp's origin to the dot's centre
    QList<QImage> m_stamps; // kPhases x kPhases, by horizontal then vertical phase
};
