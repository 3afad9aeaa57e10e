#pragma once

#include "app/window/window_modes.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

class QMenu;

// The program's icon in the system tray, with its tooltip and menu, and the switches of the one
// application window between its modes (full window, mini chat, logo button). Hiding the
// window leaves the program running in the tray; only the menu's "Exit" ends it. Without a
// tray to come back from, hiding minimises instead.
class SystemTrayService : public QObject {
    Q_OBJECT

public:
    // The menu's keys, in its order (a separator stands before "exit_app").
    static inline const QString kShowWindow = QStringLiteral("show_window");
    static inline const QString kOpenMiniChat = QStringLiteral("open_mini_chat");
    static inline const QString kShowLogoButton = QStringLiteral("show_logo_button");
    static inline const QString kExitApp = QStringLiteral("exit_app");

    explicit SystemTrayService(QObject* parent = nullptr);
    ~SystemTrayService() override;

    static SystemTrayService& instance();

    // The one application window that hiding and the window modes act on.
    void setWindow(QWidget* window);
    // The same through other window operations (tests record them).
    void setWindowControl(std::unique_ptr<WindowControl> control);
    QWidget* window() const { return m_window.data(); }

    // Installs the tray icon, its tooltip and its menu; once.
    void init();

    void showFullApp();
    void showMiniChat();
    void showLogoButton();
    // Hides the window; the program keeps running.
    void hideToTray();

    // Runs the menu entry with the key; an unknown key does nothing.
    void onTrayMenuItemClick(const QString& key);
    // A left click brings the full window back; the right button opens the menu (Qt does).
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);

    bool trayInstalled() const { return m_tray != nullptr; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }

private:
    void enter(WindowMode mode);

    QPointer<QWidget> m_window;
    std::unique_ptr<WindowControl> m_control;
    QSystemTrayIcon* m_tray = nullptr;
    std::unique_ptr<QMenu> m_menu;
};
