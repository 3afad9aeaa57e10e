// The resident memory of the program signed in, on the chat page with the greeting over it
// (offscreen, 1000x800), and then hidden to the tray, against a floor: a bare window that draws
// the splash's background and headline and loads the same shared libraries
// (bench_memory_floor), measured in the same run. The program runs as main.cpp starts it (the
// root application with its router, window and shells; the tray following the window) against
// the local stand-in service's demo data, served in this process, as the client of the demo
// firm, signed in through the sign-in routine.
#include "app/ask_wembra_ai.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_routes.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/popups/greeting_popup_widget.h"
#include "shell/router/app_router.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/app_window.h"
#include "support/fake_chat_socket.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Resident memory of this process, MB.
double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("No /proc/self/statm");
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The floor program's resident memory once its window is drawn, MB.
double floorMb() {
    QProcess floor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    floor.setProcessEnvironment(environment);
    floor.start(QStringLiteral(WEMBRA_MEMORY_FLOOR), {});
    if (!floor.waitForFinished(30000) || floor.exitCode() != 0)
        qFatal("The floor program failed");
    for (const QByteArray& line : floor.readAllStandardOutput().split('\n'))
        if (line.startsWith("resident kB "))
            return line.mid(12).toDouble() / 1024.0;
    qFatal("The floor program told no resident memory");
}

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

const DemoAccount& clientAccount() {
    for (const DemoAccount& account : demoAccounts())
        if (account.userType != 10 && account.userType != 20)
            return account;
    qFatal("No demo client");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double floor = floorMb();

    FakeClock clock{QDateTime::currentDateTimeUtc()};
    ServiceFixture rest;
    FakeChatSocket chatSocket{rest.service};
    addDemoRoutes(rest.service, chatSocket, clock);
    FakeSecureStore store;
    store.entries.insert(QStringLiteral("welcome_seen"), QStringLiteral("true"));
    NotificationScheduler scheduler;
    AuthProvider auth(AuthProvider::Services{store, clock, scheduler});
    ChatProvider chat(ChatProvider::Services{store, auth, scheduler, chatSocket.url(), {}});
    auto root = std::make_unique<AskWembraAI>(auth);
    root->router().setChatProvider(&chat);
    AppWindow& window = root->window();
    SystemTrayService::instance().setWindow(&window);
    SystemTrayService::instance().followSignIn(auth);
    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return !auth.isLoading(); }, 10000))
        qFatal("The program did not start");

    const DemoAccount& account = clientAccount();
    const QString token = awaitTask(wembra_ai_handler::login(account.username, account.password));
    awaitTask(auth.login(token, false));
    if (!QTest::qWaitFor(
            [&] {
                return root->router().location() == QLatin1String("/chat") &&
                       window.findChild<GreetingPopupWidget*>() != nullptr && !auth.isLoading();
            },
            10000))
        qFatal("The chat page with its greeting did not come");
    runEventLoopFor(2000); // what the sign-in started has ended
    const double signedIn = residentMb();

    window.hide(); // as the title bar's close button does with a tray
    runEventLoopFor(2000);
    const double hidden = residentMb();

    std::printf("resident memory (MB): floor %.1f, signed in on the chat page %.1f, hidden to "
                "the tray %.1f\n",
                floor, signedIn, hidden);
    std::printf("ratio rss_after_sign_in_vs_floor: %.2f (goal <= 1.5)\n", signedIn / floor);
    std::printf("ratio rss_hidden_vs_signed_in: %.2f (goal <= 1)\n", hidden / signedIn);
    SystemTrayService::instance().setWindow(nullptr);
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
