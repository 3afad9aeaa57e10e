#pragma once

#include "shell/window/window_modes.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

class AuthProvider;
class QMenu;

// The program's icon in the system tray, with its tooltip and menu, and the switches of the one
// application window between its modes (full window, mini chat, logo button). Hiding the
// window leaves the program running in the tray; only the menu's "Exit" ends it. Without a
// tray to come back from, hiding minimises instead. The compact modes show the conversation, so
// they are offered only while a user is signed in.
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
    // The sign-in state that the compact modes follow: unavailable while nobody is signed in
    // (their menu entries disabled), and a sign-out in one of them returns to the full window.
    // Without it, every mode is available.
    void followSignIn(AuthProvider& auth);
    bool compactModesAvailable() const;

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
    void onSignInChanged();
    void updateMenu();

    QPointer<QWidget> m_window;
    QPointer<AuthProvider> m_auth;
    WindowMode m_mode = WindowMode::fullApp;
    std::unique_ptr<WindowControl> m_control;
    QSystemTrayIcon* m_tray = nullptr;
    std::unique_ptr<QMenu> m_menu;
};
