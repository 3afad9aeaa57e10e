/*
 * Lays out the title bar row: an optional leading widget, a drag area that takes the spare width,
 * an optional action widget, then the minimise, maximise and close buttons. The bar paints itself
 * as a faint strip with a bottom line. The maximise button toggles the top-level window between
 * maximised and normal, then takes its glyph and name from the window's state. The close button
 * hands the window to the tray service instead of closing it.
 */
#include "shell/window/window_header_bar_widget.h"

#include "shell/tray/system_tray_service.h"
#include "shell/window/window_drag_area.h"
#include "shell/window/window_icon_button_widget.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kIconSize = 18;

QIcon glyph(AppIcon icon) {
    // Each glyph here is drawn 18 pixels square in the theme's onPrimary colour.
    return app_icons::icon(icon, kIconSize, darkTheme().colors.onPrimary);
}

} // namespace

WindowHeaderBarWidget::WindowHeaderBarWidget(QWidget* leading, QWidget* action, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    if (leading)
        row->addWidget(leading);
    // With a stretch of 1, the drag area takes every pixel the other elements leave.
    row->addWidget(new WindowDragArea(this), 1);
    if (action)
        row->addWidget(action);

    m_minimize = new WindowIconButtonWidget(glyph(AppIcon::minimize), kIconSize, tr("Minimize"),
                                            [this] { window()->showMinimized(); });
    m_maximize = new WindowIconButtonWidget(glyph(AppIcon::fullscreenExit), kIconSize,
                                            tr("Maximize"), [this] { toggleMaximized(); });
    m_close = new WindowIconButtonWidget(glyph(AppIcon::close), kIconSize, tr("Close"),
                                         [] { SystemTrayService::instance().hideToTray(); });
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);
    // Without a parent, window() is the bar itself and reads as not maximised. showEvent reads the
    // state again once the bar is in place.
    readMaximized();
}

void WindowHeaderBarWidget::showEvent(QShowEvent* event) {
    // The bar is usually built before it is placed in the window, so the first look at the
    // window's state happens when the bar appears in it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        readMaximized();
    }
    QWidget::showEvent(event);
}

void WindowHeaderBarWidget::toggleMaximized() {
    QWidget* top = window();
    // The window's current state decides the direction, so the button stays correct even after a
    // maximise made by other means.
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    readMaximized();
}

void WindowHeaderBarWidget::readMaximized() {
    m_maximized = window()->isMaximized();
    redrawMaximizeButton();
}

void WindowHeaderBarWidget::redrawMaximizeButton() {
    // The enter-full-screen glyph stands for the maximised window, by design.
    if (m_maximized)
        m_maximize->setGlyph(glyph(AppIcon::fullscreen), tr("Restore"));
    else
        m_maximize->setGlyph(glyph(AppIcon::fullscreenExit), tr("Maximize"));
}

void WindowHeaderBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An alpha of 5 out of 255 only barely lightens what lies behind.
    p.fillRect(rect(), QColor(255, 255, 255, 5));
    // The faint glow just above the bottom line, then the line itself.
    p.fillRect(QRect(0, height() - 3, width(), 2), QColor(255, 255, 255, 5));
    // The line takes the last pixel row.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 61));
}
