/*
 * A flat icon button for the title bar. It runs the given action on each click and paints itself:
 * a rounded fill on hover, stronger while held down, a ring in a lightened primary colour while
 * focused, and the icon centred in a 46 x 40 box. It accepts the focus from Tab and keeps it while
 * the window goes away and comes back. It refuses the focus when window activation merely hands it
 * the first widget.
 */
#include "shell/window/window_icon_button_widget.h"

#include "theme/dark_theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr int kBoxWidth = 46;
constexpr int kBoxHeight = 40;
constexpr int kMargin = 2;
constexpr qreal kFocusRingWidth = 2.0;

} // namespace

WindowIconButtonWidget::WindowIconButtonWidget(const QIcon& icon, int iconSize,
                                               const QString& accessibleName,
                                               std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconSize(iconSize) {
    setGlyph(icon, accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The size is fixed at the hint, 50 x 40: the box plus a margin of 2 on each side.
    setFixedSize(sizeHint());
    // The action may be empty, in which case clicks do nothing.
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
    if (m_hovered || isDown()) {
        p.setPen(Qt::NoPen);
        // The fill has an alpha of 40 while the button is held down and 20 on hover alone.
        p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 20));
        p.drawRoundedRect(box, 4, 4);
    }
    if (hasFocus()) {
        p.setPen(QPen(darkTheme().colors.primary.lighter(170), kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The pen straddles the path, so an inset of half its width keeps the whole ring inside
        // the box.
        const qreal inset = kFocusRingWidth / 2.0;
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), 4, 4);
    }
    // Example with an 18 pixel icon: the box centre is (25, 20), so the icon covers 16 to 34
    // across and 11 to 29 down.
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

void WindowIconButtonWidget::hideEvent(QHideEvent* event) {
    // No repaint is needed, because the next show draws the button without the fill.
    m_hovered = false;
    QAbstractButton::hideEvent(event);
}

void WindowIconButtonWidget::focusInEvent(QFocusEvent* event) {
    // A window that becomes active with nothing focused hands the focus to the first widget of
    // its tab chain, often this bar's first button, where Space would minimise the window. That
    // is not taking the focus by Tab: let it go. A button tabbed to keeps it across a switch.
    if (event->reason() == Qt::ActiveWindowFocusReason && !m_tabbedTo) {
        clearFocus();
        return;
    }
    m_tabbedTo = true;
    QAbstractButton::focusInEvent(event);
}

void WindowIconButtonWidget::focusOutEvent(QFocusEvent* event) {
    // A loss to another window or to a popup keeps the Tab mark, so the focus that comes back with
    // the window is kept. Any other loss clears the mark.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_tabbedTo = false;
    QAbstractButton::focusOutEvent(event);
}
