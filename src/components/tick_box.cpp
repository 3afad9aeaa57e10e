/*
 * Paints a check box as a tick_mark box at kInset with its label after it, on a 44-pixel row. A
 * faint band is drawn under the pointer or the focus, and the whole widget counts as the hit area.
 */
#include "components/tick_box.h"

#include "components/tick_mark.h"
#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kInset = 12;   // before the box, as in the tick rows
constexpr int kTextGap = 14; // between the box and the label
constexpr int kHeight = 44;  // a tick row's

} // namespace

TickBox::TickBox(const QString& label, QWidget* parent)
    : QCheckBox(label, parent) {
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes the pointer's entering and leaving repaint the widget, so the band follows
    // the pointer.
    setAttribute(Qt::WA_Hover);
}

QRect TickBox::boxRect() const {
    // The box is centred vertically in whatever height the widget has.
    return {kInset, (height() - tick_mark::kSize) / 2, tick_mark::kSize, tick_mark::kSize};
}

QSize TickBox::sizeHint() const {
    return {kInset + tick_mark::kSize + kTextGap + fontMetrics().horizontalAdvance(text()) + kInset,
            kHeight};
}

QSize TickBox::minimumSizeHint() const {
    // The minimum equals the full hint, so a layout keeps room for the whole label.
    return sizeHint();
}

// Any point inside the widget counts, not only the box and label areas.
bool TickBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TickBox::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (underMouse() || hasFocus())) {
        QColor back = theme.colors.onSurface;
        // Focus gives a stronger band (alpha 20) than hover alone (10), and a disabled box shows
        // neither.
        back.setAlpha(hasFocus() ? 20 : 10);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
    tick_mark::paint(&p, QRectF(boxRect()), isChecked(), isEnabled());
    QColor ink = theme.colors.onSurface;
    if (!isEnabled())
        ink.setAlpha(97);
    p.setPen(ink);
    p.setFont(font());
    const QRect label = rect().adjusted(kInset + tick_mark::kSize + kTextGap, 0, -kInset, 0);
    // Text too long for the space after the box is cut with an ellipsis at the right.
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}
