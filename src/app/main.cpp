#include "app/ask_wembra_ai.h"
#include "app/first_frame_probe.h"
#include "app/notifications/notification_scheduler.h"
#include "app/notifications/notification_service.h"
#include "app/notifications/reminder_mode.h"
#include "app/tray/system_tray_service.h"
#include "app/window/app_window.h"
#include "build_config.h"
#include "core/task_utils.h"
#include "markdown/math_renderer.h"
#include "providers/auth_provider.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    // Started by the user's service manager when a reminder is due: show it, without a window.
    if (reminder_mode::isRequested(argc, argv))
        return reminder_mode::run(argc, argv);

    // The graphical runtime and the window system come up with the application object.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ask Wembra AI"));
    QApplication::setApplicationVersion(QString::fromLatin1(build_config::kVersion));
    // Notifications and tray hosts find the program's name and icon through its desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build_config::kAppId));

    // The reminder service starts here; a failing notification platform is logged and the
    // program goes on without reminders.
    startDetached(NotificationService::instance().initialize(), "Starting the reminders failed");
    NotificationScheduler::instance();

    // AuthProvider and ChatProvider are created on first use; the router reads AuthProvider
    // while it is built, which starts restoring a remembered sign-in before the first screen.
    AskWembraAI root(AuthProvider::instance());

    // The window-ready step, once the event loop runs.
    QTimer::singleShot(0, &root, [&root] {
        AppWindow& window = root.window();
        FirstFrameProbe::installIfAsked(window);
        window.showCentred();
        SystemTrayService::instance().setWindow(&window);
        SystemTrayService::instance().init();
        // The math typesetter takes a while to start: on its own thread, before the first formula.
        MathRenderer::instance().startInBackground();
    });
    return QApplication::exec();
}
