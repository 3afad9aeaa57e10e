#include "datasources/handler_services.h"

#include "core/clock.h"
#include "core/task_utils.h"

#include <QDesktopServices>

#include <cstdio>

// Wires the handlers to the platform: the system clock, the shared delay, the desktop browser,
// standard output flushed after each line so it shows at once, and the build's OAuth settings.
HandlerServices HandlerServices::platform() {
    HandlerServices services;
    services.clock = &Clock::system();
    services.delay = [](std::chrono::milliseconds duration) {
        return ::delay(duration);
    };
    services.openUrl = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    services.writeLine = [](const QString& line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    services.oauth = OAuthSettings::fromBuild();
    return services;
}
