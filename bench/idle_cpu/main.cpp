// What the program costs while nobody does anything: the real chat page (offscreen, 1000x800,
// an empty conversation, the question box's border breathing), then the greeting card over it
// (its frame glowing, on its dimmed barrier), each for SECONDS (10 by default), as a share of
// one core of the process's own CPU time. Every thread counts, so a timer or a thread that
// wakes for nothing shows too. It also counts how often each animation stepped (each step is
// drawn, though not always through a paint event), to show that they ran at their own pace all
// the while. SHOT=DIR saves pictures of each screen there, with the glows held at one moment
// (SHOT_AT ms into their cycle, 1500 unless given);
// BENCH_PROFILE=1 prints where the interface thread's time went in each.
#include "bench_application.h"
#include "chat_bench.h"
#include "components/glow_cycle.h"
#include "components/overlay_host.h"
#include "features/chat/page/styled_text_input.h"
#include "shell/popups/greeting_popup_widget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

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
Idle idleFor(int seconds, const std::function<void()>& started) {
    runEventLoopFor(1000); // what showing the screen started has ended
    started();
    const qint64 cpuBefore = processCpuNs();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed());
    return {100.0 * double(processCpuNs() - cpuBefore) / elapsed, elapsed / 1e9};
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    const int seconds =
        qEnvironmentVariableIntValue("SECONDS") > 0 ? qEnvironmentVariableIntValue("SECONDS") : 10;
    const int shotAt =
        qEnvironmentVariableIsSet("SHOT_AT") ? qEnvironmentVariableIntValue("SHOT_AT") : 1500;

    ChatBench bench;
    bench.showPage();
    StyledTextInput* box = bench.page().assistantTab()->input();
    if (!box->isAnimating())
        qFatal("The question box's border does not breathe");
    StepCounter boxSteps(box->borderCycle());
    const Idle chat = idleFor(seconds, [&] {
        app.clearProfile();
        boxSteps.steps = 0;
    });
    app.printProfile();
    app.clearProfile();
    if (const QString dir = qEnvironmentVariable("SHOT"); !dir.isEmpty()) {
        // At a fixed moment of the border's colours, so pictures of two builds compare.
        box->borderCycle()->pause();
        box->borderCycle()->setCurrentTime(shotAt);
        savePictures(bench.page(), dir, QStringLiteral("chat_page"));
        box->borderCycle()->resume();
    }
    std::printf("chat page: %.2f %% of a core; the question box's border stepped %.1f times a "
                "second\n",
                chat.cpuPercent, boxSteps.steps / chat.seconds);

    auto* card = new GreetingPopupWidget(
        QStringLiteral("Good morning! Receivables are up 4% this week; two invoices are due."));
    OverlayOptions options;
    options.barrierColor = QColor(0, 0, 0, 115); // 45 %, as after sign-in
    OverlayHost::of(&bench.page())->open(card, options, &bench.page());
    if (!QTest::qWaitFor([card] { return card->animating(); }, 5000))
        qFatal("The greeting's frame does not glow");
    StepCounter cardSteps(card->cycle());
    const Idle greeting = idleFor(seconds, [&] {
        app.clearProfile();
        cardSteps.steps = 0;
        boxSteps.steps = 0;
    });
    app.printProfile();
    std::printf(
        "greeting over the chat page: %.2f %% of a core; the card's frame stepped %.1f times a "
        "second, the question box's border %.1f\n",
        greeting.cpuPercent, cardSteps.steps / greeting.seconds, boxSteps.steps / greeting.seconds);

    if (const QString dir = qEnvironmentVariable("SHOT"); !dir.isEmpty()) {
        // Both animations stopped at one moment, so pictures of two builds compare.
        for (GlowCycle* cycle : {card->cycle(), box->borderCycle()}) {
            cycle->pause();
            cycle->setCurrentTime(shotAt);
        }
        savePictures(bench.page(), dir, QStringLiteral("greeting_over_chat"));
    }
    std::printf("ratio idle_cpu_chat_percent: %.2f (goal <= 1)\n", chat.cpuPercent);
    std::printf("ratio idle_cpu_greeting_percent: %.2f (goal <= 2)\n", greeting.cpuPercent);
    return 0;
}
