/*
 * Paints a thin divider line, horizontal or vertical, that is clear at both ends and darkest in
 * the middle. The widget keeps a fixed thickness of 18: a 2-pixel line starts at offset 8, leaving
 * room on either side.
 */
#include "features/users/permissions/fading_divider.h"

#include "theme/dark_theme.h"

#include <QLinearGradient>
#include <QPainter>

FadingDivider::FadingDivider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation) {
    if (orientation == Qt::Horizontal)
        setFixedHeight(18);
    else
        setFixedWidth(18);
}

void FadingDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool across = m_orientation == Qt::Horizontal;
    const QRectF line = across ? QRectF(0, 8, width(), 2) : QRectF(8, 0, 2, height());
    // The gradient runs along the line's length, from its start to its far end. The colour is stop
    // 0.5, so the line is strongest at its centre.
    QLinearGradient fade(line.topLeft(), across ? line.topRight() : line.bottomLeft());
    QColor ink = darkTheme().colors.outlineVariant;
    ink.setAlpha(50);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(0.5, ink);
    fade.setColorAt(1, Qt::transparent);
    p.fillRect(line, fade);
}
