/*
 * Holds, for the whole process, the tray icon and its menu, and routes window-mode switches to a
 * WindowControl. setWindow or setWindowControl must come before any mode switch or hide, because
 * enter and hideToTray do nothing without a control. followSignIn ties mode availability to an
 * AuthProvider; on each change it refreshes the menu entries and falls back to the full window.
 * init builds the icon and menu once. Menu clicks end in onTrayMenuItemClick, which closes the
 * window on Exit and otherwise, like a click on the icon, switches modes through enter and
 * enterWindowMode with the router.
 */
#include "shell/tray/system_tray_service.h"

#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/assets.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>

SystemTrayService::SystemTrayService(QObject* parent)
    : QObject(parent) {}

SystemTrayService::~SystemTrayService() = default;

SystemTrayService& SystemTrayService::instance() {
    // A function-local static is built on the first call and destroyed only after main returns,
    // which is why init tears the tray down at aboutToQuit.
    static SystemTrayService service;
    return service;
}

void SystemTrayService::setWindow(QWidget* window) {
    m_window = window;
    setWindowControl(std::make_unique<WidgetWindowControl>(window));
}

void SystemTrayService::setWindowControl(std::unique_ptr<WindowControl> control) {
    m_control = std::move(control);
    // Any new control resets the recorded mode to the full window.
    m_mode = WindowMode::fullApp;
}

void SystemTrayService::followSignIn(AuthProvider& auth) {
    // Dropping the previous provider's connections leaves only one provider driving the modes;
    // following the same provider twice does not connect it twice.
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = &auth;
    connect(&auth, &AuthProvider::changed, this, &SystemTrayService::onSignInChanged);
    // Applies the current sign-in state at once, not only at the next change.
    onSignInChanged();
}

bool SystemTrayService::compactModesAvailable() const {
    // While a sign-in or sign-out is under way the router shows the splash, not a conversation.
    return !m_auth || (m_auth->jwtToken() && !m_auth->isLoading());
}

void SystemTrayService::onSignInChanged() {
    updateMenu();
    // Signed out in a compact window, the sign-in page would be squeezed into it.
    if (!compactModesAvailable() && m_mode != WindowMode::fullApp)
        showFullApp();
}

void SystemTrayService::updateMenu() {
    // Before init there are no entries to enable or disable; init calls this again once they
    // exist.
    if (!m_menu)
        return;
    const bool available = compactModesAvailable();
    for (QAction* action : m_menu->actions())
        if (action->data() == kOpenMiniChat || action->data() == kShowLogoButton)
            action->setEnabled(available);
}

void SystemTrayService::init() {
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, &SystemTrayService::onTrayActivated);
    // The icon file holds the logo at 16 to 256 pixels: each tray host takes the size it draws.
    m_tray->setIcon(QIcon(assets::trayIcon()));
    m_tray->setToolTip(QStringLiteral("Ask Wembra AI"));

    m_menu = std::make_unique<QMenu>();
    m_menu->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    // Each action carries its key as data, which updateMenu matches, and as its object name; a
    // click routes by that key.
    const auto addEntry = [this](const QString& key, const QString& label) {
        QAction* action = m_menu->addAction(label);
        action->setObjectName(key);
        action->setData(key);
        connect(action, &QAction::triggered, this, [this, key] { onTrayMenuItemClick(key); });
    };
    addEntry(kShowWindow, QStringLiteral("Show Window"));
    addEntry(kOpenMiniChat, QStringLiteral("Open Mini Chat"));
    addEntry(kShowLogoButton, QStringLiteral("Show Logo Button"));
    m_menu->addSeparator();
    addEntry(kExitApp, QStringLiteral("Exit"));
    updateMenu();
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
    // The service outlives the application object; its icon and menu must not.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        delete m_tray;
        m_tray = nullptr;
        m_menu.reset();
    });
}

// Only a single click counts; a double click, a middle click and the context request do nothing
// here.
void SystemTrayService::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger)
        showFullApp();
}

void SystemTrayService::onTrayMenuItemClick(const QString& key) {
    if (key == kShowWindow)
        showFullApp();
    else if (key == kOpenMiniChat)
        showMiniChat();
    else if (key == kShowLogoButton)
        showLogoButton();
    else if (key == kExitApp && m_control)
        m_control->close(); // closing the window ends the program
}

void SystemTrayService::showFullApp() {
    enter(WindowMode::fullApp);
}

void SystemTrayService::showMiniChat() {
    enter(WindowMode::miniChat);
}

void SystemTrayService::showLogoButton() {
    enter(WindowMode::logoButton);
}

void SystemTrayService::enter(WindowMode mode) {
    // The full window is never refused, so a sign-out can always get back to it. A compact mode
    // that is unavailable is ignored, and the recorded mode stays as it was.
    if (!m_control || (mode != WindowMode::fullApp && !compactModesAvailable()))
        return;
    m_mode = mode;
    enterWindowMode(mode, *m_control, AppRouter::router());
}

void SystemTrayService::hideToTray() {
    if (!m_control)
        return;
    // Without a tray the window could never be brought back.
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable())
        m_control->hide();
    else
        m_control->minimize();
}
