#pragma once

#include <QPointer>
#include <QWidget>

// Keeps the application window reachable from outside the screens and hides it on request.
// The tray icon and the window modes build on this.
class SystemTrayService {
public:
    static SystemTrayService& instance();

    // The one application window that hiding and the window modes act on.
    void setWindow(QWidget* window);
    QWidget* window() const { return m_window.data(); }

    // Installs the tray icon and its menu once the window is ready.
    void init();

    // Hides the window; the program keeps running. Without a tray icon the window could never be
    // brought back, so it is minimised instead.
    void hideToTray();

    bool trayInstalled() const { return m_trayInstalled; }

private:
    SystemTrayService() = default;

    QPointer<QWidget> m_window;
    bool m_trayInstalled = false;
};
