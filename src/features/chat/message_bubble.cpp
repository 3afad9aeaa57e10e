#include "features/chat/message_bubble.h"

#include "theme/dark_theme.h"

#include <QPainter>

MessageBubble::MessageBubble(bool bordered, QWidget* parent)
    : QWidget(parent)
    , m_bordered(bordered) {}

void MessageBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& colors = darkTheme().colors;
    p.setBrush(colors.surfaceDim);
    if (m_bordered)
        p.setPen(QPen(colors.primary, 1));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
