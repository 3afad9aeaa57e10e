// What the program costs while nobody does anything, on the offscreen platform and on a real X
// server (Xvfb with the openbox window manager, started here unless DISPLAY names one): the
// real chat page (1000x800, an empty conversation, the question box's border breathing), then
// the greeting card over it (its frame glowing, on its dimmed barrier), then the same window
// minimised and hidden (to the tray), each for SECONDS (10 by default), as a share of one core
// of the process's own CPU time, and how often a timer woke the program. Every thread counts,
// so a timer or a thread that wakes for nothing shows too. It also counts how often each
// animation stepped (each step is drawn, though not always through a paint event), to show
// that they ran at their own pace all the while. Each platform is measured in a process of its
// own (this program, run again). SHOT=DIR saves pictures of each screen there, with the glows
// held at one moment (SHOT_AT ms into their cycle, 1500 unless given); BENCH_PROFILE=1 prints
// where the interface thread's time went in each, and what woke it.
#include "bench_application.h"
#include "chat_bench.h"
#include "components/glow_cycle.h"
#include "components/overlay_host.h"
#include "features/chat/page/styled_text_input.h"
#include "shell/popups/greeting_popup_widget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

constexpr char kPlatformVariable[] = "IDLE_CPU_PLATFORM"; // set for the measuring process

qint64 processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Counts the steps of one glow.
struct StepCounter {
    explicit StepCounter(GlowCycle* cycle) {
        QObject::connect(cycle, &GlowCycle::valueChanged, [this] { ++steps; });
    }
    int steps = 0;
};

struct Idle {
    double cpuPercent;
    double seconds;
    double wakeupsPerSecond; // timer events on the interface thread
};

// Runs the event loop for `ms`, waiting for events as the program's own loop does. (QTest::qWait
// polls: it wakes every 10 ms whatever is due, and costs more than the goals allow.)
void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process's CPU time over `seconds` of an idle event loop, in percent of one core;
// `started` is called as the measurement starts.
Idle idleFor(BenchApplication& app, int seconds, const std::function<void()>& started) {
    runEventLoopFor(1000); // what showing the screen started has ended
    started();
    app.resetTimerWakers();
    const qint64 cpuBefore = processCpuNs();
    // The one timer that ends the measurement wakes once, at its end.
    const qint64 timersBefore = app.timerEvents() + 1;
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed());
    const double wakeups = double(app.timerEvents() - timersBefore);
    return {100.0 * double(processCpuNs() - cpuBefore) / elapsed, elapsed / 1e9,
            std::max(0.0, wakeups) / (elapsed / 1e9)};
}

void printWakers(const BenchApplication& app) {
    if (!qEnvironmentVariableIsSet("BENCH_PROFILE"))
        return;
    const QHash<QString, int> wakers = app.timerWakers();
    for (auto it = wakers.begin(); it != wakers.end(); ++it)
        std::fprintf(stderr, "%8d timer events of %s\n", it.value(), qPrintable(it.key()));
}

// Saves a fresh drawing of the page as NAME.png, and the image its window holds (what the
// screen shows, into which the glows' steps are drawn) as NAME_window.png.
void savePictures(QWidget& page, const QString& dir, const QString& name) {
    QEvent drawNow(QEvent::UpdateRequest);
    QApplication::sendEvent(&page, &drawNow);
    page.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    page.screen()
        ->grabWindow(page.winId())
        .save(dir + QLatin1Char('/') + name + QStringLiteral("_window.png"));
}

// A figure for the process that started this one.
void report(const char* name, double value) {
    std::printf("figure %s %.4f\n", name, value);
    std::fflush(stdout);
}

// The measurements, on the platform this process runs on.
int measure(int argc, char** argv) {
    const QByteArray platform = qgetenv(kPlatformVariable);
    qputenv("QT_QPA_PLATFORM", platform);
    BenchApplication app(argc, argv);
    const int seconds =
        qEnvironmentVariableIntValue("SECONDS") > 0 ? qEnvironmentVariableIntValue("SECONDS") : 10;
    const int shotAt =
        qEnvironmentVariableIsSet("SHOT_AT") ? qEnvironmentVariableIntValue("SHOT_AT") : 1500;
    const QString shots = qEnvironmentVariable("SHOT");
    const QString tag = QString::fromLatin1(platform);

    ChatBench bench;
    bench.showPage();
    StyledTextInput* box = bench.page().assistantTab()->input();
    if (!QTest::qWaitFor([box] { return box->isAnimating(); }, 5000))
        qFatal("The question box's border does not breathe");
    StepCounter boxSteps(box->borderCycle());
    const Idle chat = idleFor(app, seconds, [&] {
        app.clearProfile();
        boxSteps.steps = 0;
    });
    app.printProfile();
    printWakers(app);
    app.clearProfile();
    if (!shots.isEmpty()) {
        // At a fixed moment of the border's colours, so pictures of two builds compare.
        box->borderCycle()->pause();
        box->borderCycle()->setCurrentTime(shotAt);
        savePictures(bench.page(), shots, QStringLiteral("chat_page_") + tag);
        box->borderCycle()->resume();
    }
    std::fprintf(stderr,
                 "%s, chat page: %.2f %% of a core; the question box's border stepped %.1f times "
                 "a second\n",
                 platform.constData(), chat.cpuPercent, boxSteps.steps / chat.seconds);
    report("chat_percent", chat.cpuPercent);

    auto* card = new GreetingPopupWidget(
        QStringLiteral("Good morning! Receivables are up 4% this week; two invoices are due."));
    OverlayOptions options;
    options.barrierColor = QColor(0, 0, 0, 115); // 45 %, as after sign-in
    OverlayHost::of(&bench.page())->open(card, options, &bench.page());
    if (!QTest::qWaitFor([card] { return card->animating(); }, 5000))
        qFatal("The greeting's frame does not glow");
    StepCounter cardSteps(card->cycle());
    const Idle greeting = idleFor(app, seconds, [&] {
        app.clearProfile();
        cardSteps.steps = 0;
        boxSteps.steps = 0;
    });
    app.printProfile();
    printWakers(app);
    std::fprintf(stderr,
                 "%s, greeting over the chat page: %.2f %% of a core; the card's frame stepped "
                 "%.1f times a second, the question box's border %.1f\n",
                 platform.constData(), greeting.cpuPercent, cardSteps.steps / greeting.seconds,
                 boxSteps.steps / greeting.seconds);
    report("greeting_percent", greeting.cpuPercent);

    if (!shots.isEmpty()) {
        // Both animations held at one moment, so pictures of two builds compare.
        for (GlowCycle* cycle : {card->cycle(), box->borderCycle()}) {
            cycle->pause();
            cycle->setCurrentTime(shotAt);
        }
        savePictures(bench.page(), shots, QStringLiteral("greeting_over_chat_") + tag);
        for (GlowCycle* cycle : {card->cycle(), box->borderCycle()})
            cycle->resume();
    }

    // The same window, greeting and all, where nobody can see it.
    QWidget& window = bench.page();
    window.showMinimized();
    if (!QTest::qWaitFor([&] { return window.isMinimized() && !box->isAnimating(); }, 10000))
        qFatal("The window was not minimised, or its glows went on");
    const Idle minimised = idleFor(app, seconds, [&] { app.clearProfile(); });
    printWakers(app);
    std::fprintf(stderr, "%s, minimised: %.2f %% of a core, %.1f timer wake-ups a second\n",
                 platform.constData(), minimised.cpuPercent, minimised.wakeupsPerSecond);
    report("minimised_percent", minimised.cpuPercent);
    report("minimised_wakeups", minimised.wakeupsPerSecond);

    window.showNormal();
    if (!QTest::qWaitFor([&] { return box->isAnimating() && card->animating(); }, 10000))
        qFatal("The glows did not wake with the window");
    window.hide();
    const Idle hidden = idleFor(app, seconds, [&] { app.clearProfile(); });
    printWakers(app);
    std::fprintf(stderr, "%s, hidden: %.2f %% of a core, %.1f timer wake-ups a second\n",
                 platform.constData(), hidden.cpuPercent, hidden.wakeupsPerSecond);
    report("hidden_percent", hidden.cpuPercent);
    report("hidden_wakeups", hidden.wakeupsPerSecond);
    return 0;
}

// Whether a window manager has taken the display (it names its own window on the root).
bool windowManagerRuns(const QByteArray& display) {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            found = property && xcb_get_property_value_length(property) > 0;
            std::free(property);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return found;
}

// Xvfb and openbox on a free display, for as long as it lives.
class XServer {
public:
    ~XServer() {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    // The display, or empty when either would not start.
    QByteArray start() {
        for (int number = 90; number < 200; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString display = QStringLiteral(":%1").arg(number);
            m_server.start(QStringLiteral("Xvfb"),
                           {display, QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return {};
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(socket) && m_server.state() == QProcess::Running &&
                   waited.elapsed() < 10000)
                m_server.waitForFinished(50);
            if (m_server.state() != QProcess::Running)
                continue; // taken meanwhile
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), display);
            m_windowManager.setProcessEnvironment(environment);
            m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!m_windowManager.waitForStarted(5000))
                return {};
            waited.restart();
            while (!windowManagerRuns(display.toLatin1()) && waited.elapsed() < 10000)
                m_windowManager.waitForFinished(50);
            return windowManagerRuns(display.toLatin1()) ? display.toLatin1() : QByteArray();
        }
        return {};
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
};

// Runs this program again to measure on `platform`; its figures by name.
QMap<QString, double> measureOn(const QString& program, const QByteArray& platform,
                                const QByteArray& display) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPlatformVariable), QString::fromLatin1(platform));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QMap<QString, double> figures;
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "Measuring on %s failed\n", platform.constData());
        return figures; // empty, so that the X server started here still ends
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "figure")
            figures.insert(QString::fromLatin1(parts[1]), parts[2].toDouble());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kPlatformVariable))
        return measure(argc, argv);

    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    const QMap<QString, double> offscreen = measureOn(program, "offscreen", {});
    XServer server;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        display = server.start();
    if (display.isEmpty())
        qFatal("No X server: Xvfb and openbox are needed (scripts/packages.txt)");
    const QMap<QString, double> x11 = measureOn(program, "xcb", display);
    if (offscreen.isEmpty() || x11.isEmpty())
        return 1;

    const auto figure = [](const QMap<QString, double>& figures, const char* name) {
        const QString key = QString::fromLatin1(name);
        if (!figures.contains(key))
            qFatal("No figure %s", name);
        return figures.value(key);
    };
    const double chatOff = figure(offscreen, "chat_percent");
    const double greetingOff = figure(offscreen, "greeting_percent");
    const double chatX = figure(x11, "chat_percent");
    const double greetingX = figure(x11, "greeting_percent");
    std::printf("offscreen: chat page %.2f %%, greeting %.2f %%, minimised %.2f %% (%.1f "
                "wake-ups/s), hidden %.2f %% (%.1f wake-ups/s)\n",
                chatOff, greetingOff, figure(offscreen, "minimised_percent"),
                figure(offscreen, "minimised_wakeups"), figure(offscreen, "hidden_percent"),
                figure(offscreen, "hidden_wakeups"));
    std::printf("X11 (%s): chat page %.2f %%, greeting %.2f %%, minimised %.2f %% (%.1f "
                "wake-ups/s), hidden %.2f %% (%.1f wake-ups/s)\n",
                display.constData(), chatX, greetingX, figure(x11, "minimised_percent"),
                figure(x11, "minimised_wakeups"), figure(x11, "hidden_percent"),
                figure(x11, "hidden_wakeups"));
    std::printf("ratio idle_cpu_chat_percent: %.2f (goal <= 1)\n", chatOff);
    std::printf("ratio idle_cpu_greeting_percent: %.2f (goal <= 2)\n", greetingOff);
    std::printf("ratio idle_cpu_chat_x11_percent: %.2f (goal <= 1)\n", chatX);
    std::printf("ratio idle_cpu_greeting_x11_percent: %.2f (goal <= 1.5)\n", greetingX);
    std::printf("ratio idle_cpu_chat_x11_vs_offscreen: %.2f (goal <= 2)\n", chatX / chatOff);
    std::printf("ratio idle_cpu_greeting_x11_vs_offscreen: %.2f (goal <= 2)\n",
                greetingX / greetingOff);
    std::printf("ratio idle_wakeups_minimised_x11_per_second: %.2f (goal <= 0)\n",
                figure(x11, "minimised_wakeups"));
    std::printf("ratio idle_wakeups_hidden_x11_per_second: %.2f (goal <= 0)\n",
                figure(x11, "hidden_wakeups"));
    std::printf("ratio idle_wakeups_minimised_per_second: %.2f (goal <= 0)\n",
                figure(offscreen, "minimised_wakeups"));
    std::printf("ratio idle_wakeups_hidden_per_second: %.2f (goal <= 0)\n",
                figure(offscreen, "hidden_wakeups"));
    std::printf("ratio idle_cpu_minimised_x11_percent: %.2f (goal <= 0.1)\n",
                figure(x11, "minimised_percent"));
    std::printf("ratio idle_cpu_hidden_x11_percent: %.2f (goal <= 0.1)\n",
                figure(x11, "hidden_percent"));
    return 0;
}
