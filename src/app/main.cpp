#include "app/ask_wembra_ai.h"
#include "build_config.h"
#include "core/keychain_secure_store.h"
#include "core/reminder_scheduler.h"
#include "core/task_utils.h"
#include "markdown/math_renderer.h"
#include "providers/auth_provider.h"
#include "shell/after_next_frame.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/notifications/notification_service.h"
#include "shell/notifications/reminder_mode.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/app_window.h"
#include "theme/assets.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

constexpr std::chrono::seconds kKeychainHoldLimit{1};
constexpr std::chrono::seconds kSessionServicesWaitLimit{1};

// The tray icon, the reminder service, which asks the service manager (a process of its own),
// and the math typesetter, which takes a second of processor time on its own thread. A failing
// notification platform is logged and the program goes on without reminders.
void startSessionServices() {
    SystemTrayService::instance().init();
    startDetached(NotificationService::instance().initialize(), "Starting the reminders failed");
    MathRenderer::instance().startInBackground();
}

} // namespace

int main(int argc, char* argv[]) {
    // Started by the user's service manager when a reminder is due: show it, without a window.
    if (reminder_mode::isRequested(argc, argv))
        return reminder_mode::run(argc, argv);

    // The system's fonts are read on a thread of its own while the rest comes up. Fontconfig
    // alone runs there, so it can start before the application object.
    fonts::loadSystemFontsAhead();

    // The graphical runtime and the window system come up with the application object.
    QApplication app(argc, argv);
    // Also the class of the program's windows, which the desktop entry names.
    QApplication::setApplicationName(QString::fromUtf8(build_config::kAppName));
    QApplication::setApplicationVersion(QString::fromLatin1(build_config::kVersion));
    // Notifications and tray hosts find the program's name and icon through its desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build_config::kAppId));
    // The first screen, the splash, has its images read on threads of their own while the rest
    // comes up. Not before the application object: reading finds its image plugins through
    // paths the application object sets up as it is made.
    assets::readAhead({assets::backgroundMainPage(), assets::logoAnimation()});

    // The providers tell the reminders about the user's activity: the scheduler is named
    // before their instances are made.
    ReminderScheduler::setProgram(NotificationScheduler::instance());

    // AuthProvider and ChatProvider are created on first use; creating AuthProvider starts
    // restoring a remembered sign-in before the first screen. Its keychain work, even finding
    // that there is no keychain, waits until the window is drawn, so the first screen is the
    // splash; or a second at most, should the desktop keep the window from drawing.
    KeychainSecureStore& keychain = KeychainSecureStore::programKeychain();
    keychain.holdJobs();
    QTimer::singleShot(kKeychainHoldLimit, [&keychain] { keychain.releaseJobs(); });
    AuthProvider& auth = AuthProvider::instance();
    AskWembraAI root(auth);

    // The window-ready step. It runs before the event loop starts, so the window is on its way
    // to the display before any queued work runs.
    {
        AppWindow& window = root.window();
        SystemTrayService::instance().setWindow(&window);
        SystemTrayService::instance().followSignIn(auth);
        // Work the first frame does not need waits until it is up, so it does not compete with
        // drawing it.
        AfterNextFrame::install(window, [&keychain, &window, &auth] {
            // For the start-up benchmark: tell when the first frame is drawn and end, without
            // starting what a user's session needs.
            if (qEnvironmentVariableIsSet("WEMBRA_STARTUP_PROBE")) {
                std::fputs("first window shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
            // The screen after the splash, the sign-in page or the signed-in frame, shows these
            // two; they are read while the restore asks the keychain. Unless the restore has
            // ended already (the window took longer than the keychain's hold), and that screen
            // was drawn first.
            if (auth.isLoading())
                assets::readAhead({assets::backgroundMainPageDimmed(), assets::logoWithText()});
            keychain.releaseJobs();
            // Without a keychain the restore has ended by now and the next screen is built: it
            // is drawn before the session's services start. With one, they start a frame later,
            // while the keychain answers, or within a second.
            AfterNextFrame::install(window, startSessionServices, kSessionServicesWaitLimit);
        });
        window.showCentred();
    }
    return QApplication::exec();
}
