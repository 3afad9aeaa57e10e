/*
 * Paints a light rounded card on a glow. The constructor makes the shadow's reach the contents
 * margins, and paintEvent draws the glow through BoxShadowPainter, then the card over it.
 */
#include "components/raised_card_widget.h"

#include "theme/dark_theme.h"

#include <QPainter>

RaisedCardWidget::RaisedCardWidget(QWidget* parent)
    : QWidget(parent) {
    const ColorScheme& colors = darkTheme().colors;
    // An invalid theme shadow colour falls back to black.
    m_shadow = {colors.shadow.isValid() ? colors.shadow : QColor(Qt::black), QPointF(), 15, 10};
    setContentsMargins(m_shadow.reach());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colors.onSurface);
    palette.setColor(QPalette::Window, colors.surface);
    setPalette(palette);
}

// Adds the left and right margins to the card's width; with margins of 20 each, a card of 300
// gives a widget 340 wide.
void RaisedCardWidget::setCardWidth(int width) {
    const QMargins m = contentsMargins();
    setFixedWidth(width + m.left() + m.right());
}

void RaisedCardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    m_painter.paint(p, card, kRadius, m_shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surface);
    p.drawRoundedRect(card, kRadius, kRadius);
}
