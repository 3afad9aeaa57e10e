#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// A rounded box's 1-wide outline in a linear gradient of two colours, for outlines whose
// colours change on every frame: stroking the rounded shape with a gradient pen is slow, so the
// stroke's coverage is found once per shape and new colours only recolour the pixels it covers.
class GradientOutline {
public:
    // The outline of `box`, drawn inside it, running from `from` at `start` to `to` at `end`.
    void paint(QPainter& painter, const QRectF& box, qreal radius, QPointF start,
               const QColor& from, QPointF end, const QColor& to);

private:
    struct Covered {
        int x;
        int y;
        int alpha;
        float along; // where the pixel lies along the gradient, 0 to 1
    };

    void cover(const QRectF& box, qreal radius, qreal ratio);
    void place(QPointF start, QPointF end);
    void recolour(QRgb from, QRgb to);

    QRectF m_box;
    qreal m_radius = -1;
    QImage m_image; // device pixels; its logical origin is m_origin
    QPointF m_origin;
    QList<Covered> m_covered;
    QPointF m_start;
    QPointF m_end;
    QRgb m_from = 0;
    QRgb m_to = 0;
    bool m_placed = false;
    bool m_coloured = false;
};
