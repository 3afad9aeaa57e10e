/*
 * A pill-shaped button painted entirely by hand: filled in the primary colour or text only, with
 * hover followed through enter and leave events, the pressed look taken from isDown, and a dotted
 * ring while it has focus.
 */
#include "components/guide/guide_button.h"

#include "components/text_button.h"
#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kPaddingX = 16;
constexpr int kHeight = 40;

} // namespace

GuideButton::GuideButton(const QString& label, bool filled, std::function<void()> onPressed,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_filled(filled) {
    setFont(darkTheme().text.labelLarge);
    setUpTextButton(*this, label, std::move(onPressed));
}

void GuideButton::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    // The size hint depends on the text, so layouts must be told to ask again.
    updateGeometry();
}

QSize GuideButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Text width plus padding on both sides, with 8 more on each side when filled: 60 px of text
    // gives 108 when filled, 92 when not; the height is always 40.
    return {metrics.horizontalAdvance(text()) + 2 * (m_filled ? kPaddingX + 8 : kPaddingX),
            kHeight};
}

void GuideButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    const QColor primary = theme.colors.primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by a pixel so antialiased edges and the focus ring stay inside the widget; a radius of
    // half the height makes the ends full semicircles.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = pill.height() / 2;
    QColor ink = primary;
    if (m_filled) {
        QColor fill = primary;
        // Disabled wins over hover and press.
        if (!isEnabled())
            fill.setAlphaF(0.38);
        else if (m_hovered || isDown())
            fill = fill.lighter(115);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(pill, radius, radius);
        ink = theme.colors.onPrimary;
    } else {
        if (isEnabled() && (m_hovered || isDown())) {
            QColor tint = primary;
            // Pressing gives a stronger tint than hovering, and only an enabled button is tinted.
            tint.setAlphaF(isDown() ? 0.16 : 0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(pill, radius, radius);
        }
        if (!isEnabled())
            ink.setAlphaF(0.38);
    }
    if (hasFocus()) {
        // The ring uses the text's colour on a filled button so it shows against the fill.
        QColor ring = m_filled ? theme.colors.onPrimary : primary;
        ring.setAlphaF(0.7);
        p.setPen(QPen(ring, 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pill, radius, radius);
    }
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void GuideButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GuideButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
