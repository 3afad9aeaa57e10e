/*
 * Draws a round icon button whose size is fixed at construction from the icon size plus padding,
 * and tracks hover so the painting can show it.
 */
#include "components/icon_button_widget.h"

#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 8;

} // namespace

IconButtonWidget::IconButtonWidget(const QIcon& icon, int iconSize, const QString& accessibleName,
                                   std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconSize(iconSize) {
    setIcon(icon);
    setIconSize(QSize(iconSize, iconSize));
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so clicking the button does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    // The size never changes after this: an icon size of 24 gives a 40×40 button.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        // An empty callback makes a click do nothing.
        if (onPressed)
            onPressed();
    });
}

QSize IconButtonWidget::sizeHint() const {
    return {m_iconSize + 2 * kPadding, m_iconSize + 2 * kPadding};
}

void IconButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so the antialiased edge of the disc and ring stays inside the widget.
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_hovered || isDown()) {
        p.setPen(Qt::NoPen);
        // A press shows a stronger disc than hover does.
        p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 24));
        p.drawEllipse(disc);
    }
    if (hasFocus()) {
        QColor ring = darkTheme().colors.primary;
        ring.setAlpha(160);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
    }
    const QRect box((width() - m_iconSize) / 2, (height() - m_iconSize) / 2, m_iconSize,
                    m_iconSize);
    icon().paint(&p, box);
}

void IconButtonWidget::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButtonWidget::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
