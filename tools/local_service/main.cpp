#include "core/api_settings.h"
#include "core/clock.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_chat.h"
#include "local_service/demo_dashboard.h"
#include "local_service/demo_datasources.h"
#include "support/fake_chat_socket.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

// A stand-in for the service on loopback, for trying every screen without the real one.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QUrl base(ApiSettings::fromBuild().baseUrl);
    FakeService service(quint16(base.port(80)));
    if (!service.isListening()) {
        std::fprintf(stderr, "local service: port %d is not free\n", base.port(80));
        return 1;
    }
    addDemoAccountRoutes(service, Clock::system());
    addDemoDataSourceRoutes(service);
    addDemoDashboardRoutes(service, Clock::system());
    // The chat socket shares the REST port: the HTTP server hands its upgrades over.
    FakeChatSocket chat(service);
    addDemoChat(service, chat, Clock::system());
    std::printf("local service listening on %s (chat socket %s)\n", qPrintable(service.baseUrl()),
                qPrintable(chat.url().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
