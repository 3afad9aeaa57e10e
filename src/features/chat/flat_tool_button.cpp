#include "features/chat/flat_tool_button.h"

#include "theme/dark_theme.h"

#include <QPainter>

#include <algorithm>

FlatToolButton::FlatToolButton(const Look& look, QWidget* parent)
    : QToolButton(parent)
    , m_look(look) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

QColor FlatToolButton::focusRingColor() {
    // Apart from the hover fills (primary, faint white) and from the icons (primary, white).
    return darkTheme().colors.shadow;
}

namespace {
// The room that the platform's tool buttons keep around their contents, and the icon's box
// beside a text: kept the same so that rows of these buttons keep the program's rhythm.
constexpr int kFrame = 3;
constexpr int kIconGap = 4;
} // namespace

bool FlatToolButton::showsText() const {
    return !text().isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
}

QSize FlatToolButton::sizeHint() const {
    QSize content = icon().isNull() ? QSize() : iconSize();
    if (showsText()) {
        const QFontMetrics metrics(font());
        // Text with a blank's width on either side, as the platform's tool buttons have it.
        const int textWidth =
            metrics.horizontalAdvance(text()) + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
        content.setWidth(content.width() + (icon().isNull() ? 0 : kIconGap) + textWidth);
        content.setHeight(std::max(content.height(), metrics.height()));
    }
    return content.grownBy(m_look.padding) + QSize(kFrame, kFrame);
}

void FlatToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_hovered && isEnabled() && m_look.hoverFill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.hoverFill);
        const qreal radius = std::min({m_look.radius, box.width() / 2, box.height() / 2});
        p.drawRoundedRect(box, radius, radius);
    }
    if (hasFocus()) {
        // Two pixels wide at the edge, over any hover fill.
        p.setPen(QPen(focusRingColor(), 2));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = box.adjusted(1, 1, -1, -1);
        const qreal radius = std::min({m_look.radius, ring.width() / 2, ring.height() / 2});
        p.drawRoundedRect(ring, radius, radius);
    }

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect inner = rect().marginsRemoved(m_look.padding);
    if (!showsText()) {
        icon().paint(&p, inner, Qt::AlignCenter, mode);
        return;
    }
    // The icon in a box a little wider than itself at the start, the text after it.
    int textLeft = inner.left();
    if (!icon().isNull()) {
        const QRect iconBox(inner.left(), inner.top(), iconSize().width() + kIconGap,
                            inner.height());
        icon().paint(&p, iconBox, Qt::AlignCenter, mode);
        textLeft = iconBox.right() + 1;
    }
    QColor textColor = m_look.textColor;
    if (!isEnabled())
        textColor.setAlphaF(textColor.alphaF() * 0.4);
    p.setPen(textColor);
    p.setFont(font());
    p.drawText(QRect(textLeft, inner.top(), inner.right() - textLeft + 1, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void FlatToolButton::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void FlatToolButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QToolButton::enterEvent(event);
}

void FlatToolButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QToolButton::leaveEvent(event);
}

void FlatToolButton::hideEvent(QHideEvent* event) {
    // A button hidden under the pointer gets no leave event: it must not come back lit.
    setHovered(false);
    QToolButton::hideEvent(event);
}
