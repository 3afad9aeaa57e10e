/*
 * Draws a title-bar icon button that runs a given action when clicked. Its size is fixed from
 * sizeHint, and setGlyph can swap the icon, name and tooltip later. Hover, focus or press decide
 * whether paintEvent lays a translucent rounded highlight under the centred icon.
 */
#include "app/window/window_icon_button_widget.h"

#include <QPainter>

namespace {

constexpr int kBoxWidth = 46;
constexpr int kBoxHeight = 40;
constexpr int kMargin = 2;

} // namespace

WindowIconButtonWidget::WindowIconButtonWidget(const QIcon& icon, int iconSize,
                                               const QString& accessibleName,
                                               std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconSize(iconSize) {
    setGlyph(icon, accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Fixing the size at the hint keeps layouts from stretching the button, which is 50 by 40 with
    // its side margins.
    setFixedSize(sizeHint());
    // An empty action is allowed, and clicks then do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void WindowIconButtonWidget::setGlyph(const QIcon& icon, const QString& accessibleName) {
    setIcon(icon);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    update();
}

QSize WindowIconButtonWidget::sizeHint() const {
    return {kBoxWidth + 2 * kMargin, kBoxHeight};
}

void WindowIconButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(kMargin, 0, kBoxWidth, kBoxHeight);
    if (m_hovered || isDown() || hasFocus()) {
        p.setPen(Qt::NoPen);
        // A pressed button gets a stronger white wash (alpha 40) than hover or focus (alpha 20).
        p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 20));
        p.drawRoundedRect(box, 4, 4);
    }
    // The icon is centred in the box: with iconSize 16, it covers 17 to 33 across and 12 to 28
    // down.
    const QRect target(int(box.center().x() - m_iconSize / 2.0),
                       int(box.center().y() - m_iconSize / 2.0), m_iconSize, m_iconSize);
    icon().paint(&p, target);
}

void WindowIconButtonWidget::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowIconButtonWidget::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
