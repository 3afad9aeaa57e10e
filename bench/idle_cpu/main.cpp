// What the program costs while nobody does anything: the real chat page (offscreen, 1000x800,
// an empty conversation, the question box's border breathing), then the greeting card over it
// (its frame glowing, on its dimmed barrier), each for SECONDS (10 by default), as a share of
// one core of the process's own CPU time. Every thread counts, so a timer or a thread that
// wakes for nothing shows too. It also counts how often each animation drew, to show that they
// ran at their own pace all the while. SHOT=DIR saves a picture of each screen there;
// BENCH_PROFILE=1 prints where the interface thread's time went in each.
#include "app/popups/greeting_popup_widget.h"
#include "bench_application.h"
#include "chat_bench.h"
#include "components/overlay_host.h"
#include "features/chat/page/styled_text_input.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <cstdio>
#include <ctime>

namespace {

qint64 processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
        : m_widget(widget) {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* m_widget;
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

// The process's CPU time over `seconds` of an idle event loop, in percent of one core.
Idle idleFor(int seconds) {
    runEventLoopFor(1000); // what showing the screen started has ended
    const qint64 cpuBefore = processCpuNs();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed());
    return {100.0 * double(processCpuNs() - cpuBefore) / elapsed, elapsed / 1e9};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    const int seconds =
        qEnvironmentVariableIntValue("SECONDS") > 0 ? qEnvironmentVariableIntValue("SECONDS") : 10;

    ChatBench bench;
    bench.showPage();
    StyledTextInput* box = bench.page().assistantTab()->input();
    if (!box->isAnimating())
        qFatal("The question box's border does not breathe");
    PaintCounter boxPaints(box);
    app.clearProfile();
    const Idle chat = idleFor(seconds);
    app.printProfile();
    app.clearProfile();
    if (const QString dir = qEnvironmentVariable("SHOT"); !dir.isEmpty())
        bench.page().grab().save(dir + QStringLiteral("/chat_page.png"));
    std::printf("chat page: %.2f %% of a core; the question box drew %.1f times a second\n",
                chat.cpuPercent, boxPaints.paints / chat.seconds);

    auto* card = new GreetingPopupWidget(
        QStringLiteral("Good morning! Receivables are up 4% this week; two invoices are due."));
    OverlayOptions options;
    options.barrierColor = QColor(0, 0, 0, 115); // 45 %, as after sign-in
    OverlayHost::of(&bench.page())->open(card, options, &bench.page());
    if (!QTest::qWaitFor([card] { return card->animating(); }, 5000))
        qFatal("The greeting's frame does not glow");
    PaintCounter cardPaints(card);
    boxPaints.paints = 0;
    app.clearProfile();
    const Idle greeting = idleFor(seconds);
    app.printProfile();
    std::printf(
        "greeting over the chat page: %.2f %% of a core; the card drew %.1f times a second, "
        "the question box %.1f\n",
        greeting.cpuPercent, cardPaints.paints / greeting.seconds,
        boxPaints.paints / greeting.seconds);

    if (const QString dir = qEnvironmentVariable("SHOT"); !dir.isEmpty()) {
        // Both animations stopped at one moment, so pictures of two builds compare.
        for (QObject* animated : {static_cast<QObject*>(card), static_cast<QObject*>(box)}) {
            auto* animation = animated->findChild<QVariantAnimation*>();
            animation->pause();
            animation->setCurrentTime(1500);
        }
        bench.page().grab().save(dir + QStringLiteral("/greeting_over_chat.png"));
    }
    std::printf("ratio idle_cpu_chat_percent: %.2f (goal <= 1)\n", chat.cpuPercent);
    std::printf("ratio idle_cpu_greeting_percent: %.2f (goal <= 2)\n", greeting.cpuPercent);
    return 0;
}
