// A developer tool for trying the reminder platform by hand: schedules one reminder through the
// same platform layer as the program, a number of seconds ahead, and says which platform took
// it. A user service manager keeps the reminder and starts PROGRAM's reminder mode when it is
// due, after this tool has exited; without one, the tool waits and shows it itself.
//
//   ask-wembra-reminder-probe PROGRAM SECONDS TEXT

#include "core/app_error.h"
#include "core/clock.h"
#include "shell/notifications/desktop_notifier.h"
#include "shell/notifications/in_process_timer_platform.h"
#include "shell/notifications/notification_service.h"
#include "shell/notifications/process_runner.h"
#include "shell/notifications/systemd_timer_platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

QCoro::Task<> probe(QString program, int seconds, QString text) {
    static QProcessRunner runner;
    static SystemdTimerPlatform systemd(runner, program);
    static DesktopNotifier notifier;
    static InProcessTimerPlatform inProcess(Clock::system(), [](QString body) -> QCoro::Task<> {
        co_await notifier.notify(NotificationService::kTitle, std::move(body));
        std::printf("shown at %s\n",
                    qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)));
        QCoreApplication::exit(0);
    });
    static NotificationService service({Clock::system(), systemd, inProcess});
    try {
        co_await service.initialize();
        const QDateTime moment =
            co_await service.scheduleNotification(text, std::chrono::seconds(seconds));
        std::printf("platform: %s\ndue at %s\n",
                    service.usesFallback() ? "in-process timer (no user service manager answered)"
                                           : "systemd user timer",
                    qPrintable(moment.toString(Qt::ISODate)));
        std::fflush(stdout);
        if (!service.usesFallback())
            QCoreApplication::exit(0);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool number = false;
    const int seconds = arguments.value(2).toInt(&number);
    if (arguments.size() != 4 || !number || seconds < 1 ||
        !QFileInfo(arguments[1]).isExecutable()) {
        std::fprintf(stderr, "Usage: ask-wembra-reminder-probe PROGRAM SECONDS TEXT\n");
        return 2;
    }
    const QString program = QFileInfo(arguments[1]).absoluteFilePath();
    QTimer::singleShot(0, &app, [=] { (void)probe(program, seconds, arguments[3]); });
    return QCoreApplication::exec();
}
