#include "app/ask_wembra_ai.h"
#include "app/first_frame_probe.h"
#include "app/notifications/notification_scheduler.h"
#include "app/tray/system_tray_service.h"
#include "app/window/app_window.h"
#include "build_config.h"
#include "providers/auth_provider.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    // The graphical runtime and the window system come up with the application object.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ask Wembra AI"));
    QApplication::setApplicationVersion(QString::fromLatin1(build_config::kVersion));

    // The reminder service starts here; a failing notification platform is logged and the
    // program goes on without reminders.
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
    });
    return QApplication::exec();
}
