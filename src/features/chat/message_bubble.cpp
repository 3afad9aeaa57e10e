#include "features/chat/message_bubble.h"

#include "theme/dark_theme.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr qreal kRadius = 8;
} // namespace

MessageBubble::MessageBubble(bool bordered, QWidget* parent)
    : QWidget(parent)
    , m_bordered(bordered) {}

void MessageBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A bubble that keeps what is drawn when it grows or shrinks (the answer streaming in) draws
    // only its new part: its bottom edge must be drawn again too.
    if (!testAttribute(Qt::WA_StaticContents))
        return;
    const QSize old = event->oldSize();
    if (old.width() != width()) {
        update();
    } else if (old.height() != height()) {
        // The bottom edge: where it was (now inside the bubble) or where it now is.
        const int edge = std::min(old.height(), height());
        update(0, edge - int(kRadius) - 1, width(), int(kRadius) + 1);
    }
}

void MessageBubble::paint(QPainter& p, const QRect& box, bool bordered) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& colors = darkTheme().colors;
    p.setBrush(colors.surfaceDim);
    if (bordered)
        p.setPen(QPen(colors.primary, 1));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.restore();
}

void MessageBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), m_bordered);
}
