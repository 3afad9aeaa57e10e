#include "core/api_settings.h"
#include "core/clock.h"
#include "local_service/demo_routes.h"
#include "support/fake_chat_socket.h"
#include "support/fake_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

// A stand-in for the service on loopback, for trying every screen without the real one.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("A stand-in for the service on loopback.");
    options.addHelpOption();
    const QCommandLineOption portOption(
        "port", "The port to listen on (default: the port of the build's service address).", "N");
    options.addOption(portOption);
    options.process(app);

    int port = QUrl(ApiSettings::fromBuild().baseUrl).port(80);
    if (options.isSet(portOption)) {
        bool ok = false;
        port = options.value(portOption).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            std::fprintf(stderr, "local service: \"%s\" is not a port number\n",
                         qPrintable(options.value(portOption)));
            return 2;
        }
    }
    FakeService service{quint16(port)};
    if (!service.isListening()) {
        std::fprintf(stderr, "local service: port %d is not free\n", port);
        return 1;
    }
    // The chat socket shares the REST port: the HTTP server hands its upgrades over.
    FakeChatSocket chat(service);
    chat.keepEnded(false); // the demo runs for hours; nobody looks at old sockets
    addDemoRoutes(service, chat, Clock::system());
    std::printf("local service listening on %s (chat socket %s)\n", qPrintable(service.baseUrl()),
                qPrintable(chat.url().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
