/*
 * Paints a text button as primary-coloured text centred on a pill. The pill gets a faint white
 * fill while the pointer is over it and a dotted ring on keyboard focus. enterEvent and leaveEvent
 * keep m_hovered up to date and repaint, and setUpTextButton supplies the label and the click
 * action.
 */
#include "components/text_hover_button.h"

#include "components/text_button.h"
#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kPaddingX = 16;
constexpr int kPaddingY = 10;
constexpr qreal kRadius = 30;

} // namespace

TextHoverButton::TextHoverButton(const QString& label, std::function<void()> onPressed,
                                 QWidget* parent)
    : QAbstractButton(parent) {
    // The font is set here so that sizeHint measures the label in the medium-weight body font.
    QFont font = darkTheme().text.bodyLarge;
    font.setWeight(QFont::Medium);
    setFont(font);
    setUpTextButton(*this, label, std::move(onPressed));
}

QSize TextHoverButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // For example, text 60 pixels wide and 20 high gives a hint of 92 by 40.
    return {metrics.horizontalAdvance(text()) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void TextHoverButton::paintEvent(QPaintEvent*) {
    const ColorScheme& colors = darkTheme().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    if (hasFocus()) {
        QColor ring = colors.primary;
        ring.setAlpha(110);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The ring's radius follows the height, so its ends stay round inside the one-pixel inset.
        const qreal radius = height() / 2.0 - 1;
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    p.setPen(colors.primary);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void TextHoverButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    // The base handler still runs after the state change.
    QAbstractButton::enterEvent(event);
}

void TextHoverButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
