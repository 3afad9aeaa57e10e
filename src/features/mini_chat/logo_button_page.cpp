/*
 * Draws a floating logo centred on the inverse-surface colour, with a small cross in the top-right
 * corner that hides the window to the tray. Left-button gestures become either a window move or a
 * tap. mousePressEvent records the global press point. mouseMoveEvent starts a move once the
 * pointer has gone the platform's drag distance: the window system takes the move where it can,
 * and otherwise the page moves its top-level window by a stored grab offset. mouseReleaseEvent
 * treats a press that never became a drag as a tap and asks the tray service to show the mini
 * chat.
 */
#include "features/mini_chat/logo_button_page.h"

#include "shell/tray/system_tray_service.h"
#include "theme/app_icons.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace {
constexpr int kLogoSize = 54;
constexpr int kMarkSize = 18;
// The cross keeps this gap from the top and right edges; on an 80-wide page resizeEvent puts it at
// x = 80 - 4 - 18 = 58, y = 4.
constexpr int kMarkInset = 4;
} // namespace

LogoButtonPage::LogoButtonPage(QWidget* parent)
    : QWidget(parent)
    , m_logo(assets::logo()) {
    // paintEvent fills the whole rect on every pass, so Qt need not clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Open the mini chat"));
    setToolTip(QStringLiteral("Ask Wembra AI"));

    QColor cross = darkTheme().colors.onInverseSurface;
    // 180 of 255 leaves the cross slightly see-through against the dark fill.
    cross.setAlpha(180);
    m_close = new QToolButton(this);
    m_close->setFixedSize(kMarkSize, kMarkSize);
    m_close->setIcon(app_icons::icon(AppIcon::close, 10, cross));
    m_close->setIconSize(QSize(10, 10));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAccessibleName(QStringLiteral("Hide"));
    m_close->setToolTip(m_close->accessibleName());
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; "
                                          "border-radius: 9px; } QToolButton:hover { "
                                          "background: rgba(255,255,255,30); }"));
    connect(m_close, &QToolButton::clicked, this,
            [] { SystemTrayService::instance().hideToTray(); });
}

void LogoButtonPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
    QRect target(0, 0, kLogoSize, kLogoSize);
    // The logo stays 54 x 54 and centred, whatever size the page is given.
    target.moveCenter(rect().center());
    p.drawPixmap(target, m_logo);
}

void LogoButtonPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_close->move(width() - kMarkInset - kMarkSize, kMarkInset);
}

void LogoButtonPage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Each press clears the drag state, so a gesture cut off without a release does not carry into
    // the next one.
    m_pressAt = event->globalPosition().toPoint();
    m_grabOffset.reset();
    m_dragging = false;
    event->accept();
}

void LogoButtonPage::mouseMoveEvent(QMouseEvent* event) {
    // A move with no recorded left press passes on to QWidget, for example a press that began on
    // the cross button.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The distance is Manhattan: with a drag distance of 10, moving 6 right and 5 down (11) starts
    // the move.
    if (!m_dragging && (global - *m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        startMove();
    // The offset is set only when the page moves the window by hand. Example: press at (500,300)
    // with the frame at (460,280) gives (40,20), so the pointer at (600,350) puts the window at
    // (560,330).
    if (m_grabOffset)
        window()->move(global - *m_grabOffset);
    event->accept();
}

void LogoButtonPage::mouseReleaseEvent(QMouseEvent* event) {
    // Whether this was a tap is read before the state below is cleared.
    const bool tap = m_pressAt && !m_dragging && event->button() == Qt::LeftButton;
    m_pressAt.reset();
    m_grabOffset.reset();
    m_dragging = false;
    event->accept();
    // A drag only moves the window; a tap opens the mini chat (this page then goes).
    if (tap)
        SystemTrayService::instance().showMiniChat();
}

void LogoButtonPage::startMove() {
    // Set first, so later moves do not start the move again and the release is never taken as a
    // tap, even when the system carries the move.
    m_dragging = true;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    // The platform moves the window where it can; elsewhere it follows the pointer by hand.
    if (!handle || !handle->startSystemMove())
        m_grabOffset = *m_pressAt - top->frameGeometry().topLeft();
}
