#include "app/tray/system_tray_service.h"

#include <QSystemTrayIcon>

SystemTrayService& SystemTrayService::instance() {
    static SystemTrayService service;
    return service;
}

void SystemTrayService::setWindow(QWidget* window) {
    m_window = window;
}

void SystemTrayService::init() {
    // The tray icon and its menu are installed here; until then closing minimises.
}

void SystemTrayService::hideToTray() {
    if (!m_window)
        return;
    if (m_trayInstalled && QSystemTrayIcon::isSystemTrayAvailable())
        m_window->hide();
    else
        m_window->showMinimized();
}
