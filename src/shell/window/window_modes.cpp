#include "shell/window/window_modes.h"

#include "shell/router/app_router.h"
#include "shell/window/screen_placement.h"

#include <QSizeGrip>

const WindowModeSettings& windowModeSettings(WindowMode mode) {
    static const WindowModeSettings fullApp{true, false, QStringLiteral("/chat"), {1000, 800}};
    static const WindowModeSettings miniChat{true, true, QStringLiteral("/tray-chat"), {420, 760}};
    static const WindowModeSettings logoButton{false, true, QStringLiteral("/logo"), {80, 80}};
    switch (mode) {
    case WindowMode::fullApp:
        return fullApp;
    case WindowMode::miniChat:
        return miniChat;
    case WindowMode::logoButton:
        break;
    }
    return logoButton;
}

void enterWindowMode(WindowMode mode, WindowControl& window, AppRouter* router) {
    const WindowModeSettings& settings = windowModeSettings(mode);
    if (settings.resizable) {
        window.setResizable(true);
        window.setAlwaysOnTop(settings.alwaysOnTop);
    } else {
        window.setAlwaysOnTop(settings.alwaysOnTop);
        window.setResizable(false);
    }
    if (router)
        router->go(settings.route);
    // The minimum size first: from the full window, 420 x 760 would be refused otherwise.
    window.setMinimumSize(settings.size);
    window.setSize(settings.size);
    // The logo may have been dragged to the screen's bottom edge: the mini chat opening there
    // would have its input bar below it.
    window.keepOnScreen();
    window.show();
}

WidgetWindowControl::WidgetWindowControl(QWidget* window)
    : m_window(window) {}

void WidgetWindowControl::setResizable(bool resizable) {
    if (!m_window)
        return;
    m_resizable = resizable;
    m_window->setMaximumSize(resizable ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                       : m_window->size());
    for (QSizeGrip* grip : m_window->findChildren<QSizeGrip*>())
        grip->setVisible(resizable);
}

void WidgetWindowControl::setAlwaysOnTop(bool onTop) {
    if (!m_window || m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags hides it and may let the window manager place it anew: keep
    // where it stands, and show it again where it was.
    const QPoint position = m_window->pos();
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        m_window->show();
    m_window->move(position);
}

void WidgetWindowControl::setMinimumSize(QSize size) {
    if (!m_window)
        return;
    if (!m_resizable)
        m_window->setMaximumSize(m_window->maximumSize().expandedTo(size));
    m_window->setMinimumSize(size);
}

void WidgetWindowControl::setSize(QSize size) {
    if (!m_window)
        return;
    // A maximised window keeps the screen's size whatever it is asked.
    if (m_window->isMaximized() || m_window->isFullScreen())
        m_window->showNormal();
    if (m_resizable)
        m_window->resize(size);
    else
        m_window->setFixedSize(size);
}

void WidgetWindowControl::keepOnScreen() {
    if (!m_window)
        return;
    const QRect frame = m_window->frameGeometry();
    const QRect placed = keptOnScreen(frame, screenAreas());
    if (placed.topLeft() != frame.topLeft())
        m_window->move(placed.topLeft());
}

void WidgetWindowControl::show() {
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WidgetWindowControl::hide() {
    if (m_window)
        m_window->hide();
}

void WidgetWindowControl::minimize() {
    if (m_window)
        m_window->showMinimized();
}

void WidgetWindowControl::close() {
    if (m_window)
        m_window->close();
}
