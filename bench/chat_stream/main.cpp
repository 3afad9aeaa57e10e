// Streams a 50 KB answer (headings, lists, tables, formulas, code) in 500 "delta" events from
// the fake chat service into the real conversation state and chat page (offscreen, 1000x800),
// and prints what the UI thread spent per event.
//
// The service runs on a thread of its own and sends one event every INTERVAL_MS (20 by
// default: longer than the 16 ms frame the streaming bubble coalesces its updates to, so every
// event gets its own markdown update, layout and paint). Just before each event goes out the
// service reads the UI thread's clocks: the wall time the UI thread has spent handling events
// (every timer, socket read, layout and paint passes through QApplication::notify) and its CPU
// time. An event's cost is what the UI thread spent from its frame's arrival to the next
// frame's: handling the frame, the coalesced bubble update, the list's layout, the scroll to
// the end and the paints. The page's own animations (the box's border, the status shimmer) run
// all the while; "net" leaves out the time spent drawing them (what remains of them, the
// animation steps and the flush, stays in; the line before the table shows how much that is).
//
// First, a short answer with four formulas reaches a math engine that has not started: the
// longest stall of the UI thread meanwhile is the cold stall. At the end the main answer is
// streamed once more with the question box hidden (its animation stopped), for the part of the
// streaming time the box's animation takes, and then shown in one event, for what streaming it
// costs against showing the same answer at once.
//
// Formulas are typeset once beforehand, as the cache holds them after their first use; COLD=1
// skips that. CHECK_DRAWING=1 also compares, ten times a second, the list as the window holds it
// with a fresh drawing (the list draws only what changed; this catches parts left undrawn).
#include "bench_application.h"
#include "chat_bench.h"
#include "features/chat/page/styled_text_input.h"
#include "markdown/markdown_document.h"
#include "markdown/markdown_utils.h"
#include "markdown/math_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEvents = 500;
constexpr qsizetype kTargetSize = 50 * 1024;
constexpr int kLeadInMs = 1500; // from stream_start to the first text
const int kIntervalMs = qEnvironmentVariableIntValue("INTERVAL_MS") > 0
                            ? qEnvironmentVariableIntValue("INTERVAL_MS")
                            : 20;

QString table(int n) {
    QString t = QStringLiteral("| Account | Budget | Actual | Variance |\n"
                               "| --- | ---: | ---: | ---: |\n");
    for (int row = 0; row < 5; ++row)
        t += QStringLiteral("| Line %1.%2 | %3 | %4 | %5 pp |\n")
                 .arg(n)
                 .arg(row)
                 .arg(2000 + 41 * row * n)
                 .arg(1800 + 13 * row)
                 .arg(row * 3 - 4);
    return t + QStringLiteral("\n");
}

QString formula(int n) {
    if (n % 2 == 0)
        return QStringLiteral("$$\\sum_{k=1}^{%1} \\frac{c_k}{(1 + r)^k} = NPV_{%1}$$\n\n")
            .arg(n + 3);
    return QStringLiteral("The margin follows $m_{%1} = \\frac{R - C}{R}$ each month.\n\n").arg(n);
}

QString code(int n) {
    return QStringLiteral("```python\ndef forecast_%1(values, rate=0.0%1):\n"
                          "    total = 0\n    for month, value in enumerate(values):\n"
                          "        total += value * (1 + rate) ** month\n    return total\n```\n\n")
        .arg(n);
}

QString answer() {
    const QString prose = QStringLiteral(
        "Revenue grew **steadily** over the period while _operating costs_ stayed close to "
        "plan; the largest movements came from seasonal stock and a one-off licence renewal. ");
    QString text = QStringLiteral("# Financial overview\n\n");
    int formulas = 0;
    for (int section = 1; text.size() < kTargetSize; ++section) {
        text += QStringLiteral("## Part %1\n\n").arg(section);
        text += prose + prose + QStringLiteral("\n\n");
        text += QStringLiteral("- receivables on item %1 collected faster\n- `cash_flow` positive\n"
                               "  - two suppliers paid early\n\n")
                    .arg(section);
        if (section % 2 == 0)
            text += table(section);
        if (section % 5 == 0 && formulas < 8)
            text += formula(formulas++);
        if (section % 4 == 1)
            text += code(section);
        text += QStringLiteral("### Notes\n\n1. ") + prose + QStringLiteral("\n2. Next steps.\n\n");
    }
    return text;
}

// Formulas being typeset on the typesetter's thread land on their messages.
void waitForFormulas() {
#if __has_include("markdown/math_typesetter.h")
    while (MathRenderer::instance().queuedCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
#endif
}

void typesetFormulas(const QString& text) {
    MarkdownDocument document({}, &MathRenderer::instance());
    document.document()->setTextWidth(708);
    document.setMarkdown(markdown_utils::displayStreamText(text));
    waitForFormulas();
    document.document()->documentLayout()->documentSize();
}

QList<ChatServerThread::Frame> framesOf(const QString& text, int events) {
    QList<ChatServerThread::Frame> frames{{ChatBench::streamStart(), 0}};
    for (int i = 0; i < events; ++i) {
        const qsizetype from = text.size() * i / events;
        const qsizetype to = text.size() * (i + 1) / events;
        frames.append(
            {ChatBench::delta(text.mid(from, to - from)), i == 0 ? kLeadInMs : kIntervalMs});
    }
    frames.append({ChatBench::done(QStringLiteral("m-1")), kIntervalMs});
    return frames;
}

void waitUntilAnswered(ChatBench& bench) {
    if (!QTest::qWaitFor(
            [&bench] { return bench.service().playDone() && !bench.chat().isLoading(); }, 60000))
        qFatal("The answer did not finish");
    waitForFormulas();
    bench.settle();
}

// The longest the UI thread is held up while the first formulas of an answer reach a math
// engine that has not started yet.
double coldStallMs(BenchApplication& app, ChatBench& bench) {
    QString text = QStringLiteral("Here is the forecast.\n\n");
    for (int n = 0; n < 4; ++n)
        text += formula(n) + QStringLiteral("More words on the period.\n\n");
    bench.ask(QStringLiteral("Show the formulas"));
    bench.settle();
    app.resetLongestEvent();
    bench.service().play(framesOf(text, 20));
    waitUntilAnswered(bench);
    return double(app.longestEventNs()) / 1e6;
}

// The UI thread's clocks at one moment.
struct Sample {
    qint64 busyNs = 0;
    qint64 backgroundNs = 0;
    qint64 cpuNs = 0;
    qint64 wallNs = 0;
    std::array<qint64, BenchApplication::kWorkKinds> workNs{};

    static Sample take(const BenchApplication& app) {
        Sample s{app.busyNs(), app.backgroundNs(), app.cpuNs(), BenchApplication::nowNs(), {}};
        for (std::size_t kind = 0; kind < s.workNs.size(); ++kind)
            s.workNs[kind] = app.busyNs(BenchApplication::Work(kind));
        return s;
    }
};

// What the UI thread spent between two samples; "net" leaves out drawing the animations.
struct Cost {
    double busyMs = 0, netMs = 0, cpuMs = 0;

    static Cost between(const Sample& a, const Sample& b) {
        const double busy = double(b.busyNs - a.busyNs) / 1e6;
        return {busy, busy - double(b.backgroundNs - a.backgroundNs) / 1e6,
                double(b.cpuNs - a.cpuNs) / 1e6};
    }
    Cost& operator+=(const Cost& c) {
        busyMs += c.busyMs;
        netMs += c.netMs;
        cpuMs += c.cpuMs;
        return *this;
    }
    Cost scaled(double factor) const { return {busyMs * factor, netMs * factor, cpuMs * factor}; }
};

Cost sum(const std::vector<Cost>& costs, std::size_t from, std::size_t to) {
    Cost total;
    for (std::size_t i = from; i < to; ++i)
        total += costs[i];
    return total;
}

void printRow(const char* name, const Cost& c, const char* note = "") {
    std::printf("%-28s %9.3f %9.3f %9.3f%s\n", name, c.busyMs, c.netMs, c.cpuMs, note);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    const bool checkDrawing = qEnvironmentVariableIsSet("CHECK_DRAWING");

    const QString text = answer();
    const QList<ChatServerThread::Frame> frames = framesOf(text, kEvents);

    ChatBench bench;
    bench.showPage();
    const double coldStall = coldStallMs(app, bench);
    if (!qEnvironmentVariableIsSet("COLD"))
        typesetFormulas(text);
    bench.ask(QStringLiteral("Give me the financial overview"));
    bench.settle();

    // Written on the service's thread just before each frame, read here once all are sent.
    std::vector<Sample> sent(frames.size());
    bench.service().play(frames,
                         [&app, &sent](qsizetype index) { sent[index] = Sample::take(app); });

    // The animations alone: the stream has started, no text has come yet.
    if (!QTest::qWaitFor([&bench] { return bench.chat().isStreaming(); }, 5000))
        qFatal("The stream did not start");
    QTest::qWait(400);
    const Sample idleFrom = Sample::take(app);
    QTest::qWait(800);
    const Sample idleTo = Sample::take(app);
    const double idleSeconds = double(idleTo.wallNs - idleFrom.wallNs) / 1e9;
    const Cost idle = Cost::between(idleFrom, idleTo).scaled(1 / idleSeconds);

    int stale = 0;
    int checks = 0;
    const auto finished = [&bench] {
        return bench.service().playDone() && !bench.chat().isLoading();
    };
    while (!finished()) {
        if (!QTest::qWaitFor(finished, checkDrawing ? 97 : 60000) && !checkDrawing)
            qFatal("The answer did not finish");
        if (checkDrawing && !finished()) {
            stale += bench.staleListPixels();
            ++checks;
        }
    }
    bench.settle();
    const Sample end = Sample::take(app);
    const QList<ChatMessage>& messages = bench.chat().messages();
    if (messages.size() != 4 || messages.last().text != text)
        qFatal("The answer was not received whole");

    // Text event i is frame i + 1 (after stream_start); its cost runs until the next frame.
    std::vector<Cost> costs;
    for (int i = 1; i <= kEvents; ++i)
        costs.push_back(Cost::between(sent[i], sent[i + 1]));
    const std::size_t tenth = costs.size() / 10;
    const Cost first = sum(costs, 0, tenth).scaled(1.0 / double(tenth));
    const Cost last = sum(costs, costs.size() - tenth, costs.size()).scaled(1.0 / double(tenth));
    const Cost total = sum(costs, 0, costs.size());

    std::printf("answer: %lld characters in %d text events, one every %d ms; page %dx%d "
                "offscreen\n",
                static_cast<long long>(text.size()), kEvents, kIntervalMs, ChatBench::kPageWidth,
                ChatBench::kPageHeight);
    std::printf("before the first text, per second: %.1f ms busy, of which %.1f drawing the "
                "animations (box border, status shimmer)\n",
                idle.busyMs, idle.busyMs - idle.netMs);
    std::printf("%-28s %9s %9s %9s\n", "UI thread per event (ms)", "busy", "net", "cpu");
    printRow("first 10% of events", first);
    printRow("last 10% of events", last);
    std::printf("%-28s %9.2f %9.2f %9.2f   (goal <= 1.5)\n", "ratio last/first",
                last.busyMs / first.busyMs, last.netMs / first.netMs, last.cpuMs / first.cpuMs);
    printRow("total of all events", total);

    std::printf("busy per event by kind of work (ms):");
    const Sample& textFrom = sent[1];
    const Sample& textTo = sent[kEvents + 1];
    for (std::size_t kind = 0; kind < BenchApplication::kWorkKinds; ++kind) {
        double spent = double(textTo.workNs[kind] - textFrom.workNs[kind]);
        if (BenchApplication::Work(kind) == BenchApplication::Work::paint)
            spent -= double(textTo.backgroundNs - textFrom.backgroundNs);
        std::printf(" %s %.3f%s", BenchApplication::workName(BenchApplication::Work(kind)),
                    spent / 1e6 / kEvents, kind + 1 < BenchApplication::kWorkKinds ? "," : "\n");
    }
    std::printf("  (drawing without the animations; they took %.3f more)\n",
                double(textTo.backgroundNs - textFrom.backgroundNs) / 1e6 / kEvents);
    const auto slowest =
        std::max_element(costs.begin(), costs.end(),
                         [](const Cost& a, const Cost& b) { return a.busyMs < b.busyMs; });
    std::printf("slowest event: #%d, %.2f ms busy\n", int(slowest - costs.begin()) + 1,
                slowest->busyMs);
    const Cost done = Cost::between(sent.back(), end);
    std::printf("\"done\" (the finished view of the whole answer, until settled): %.1f ms busy, "
                "%.1f net\n",
                done.busyMs, done.netMs);
    if (checkDrawing)
        std::printf("drawing checked %d times while streaming: %d pixels of the list wrong\n",
                    checks, stale);
    std::printf("ratio cold_stall_vs_frame: %.2f (goal <= 3; longest stall %.1f ms while the "
                "first formulas reach a cold math engine)\n",
                coldStall / 16.7, coldStall);

    // The same answer on a page of its own (this one hidden: its animations stop) with the
    // question box hidden (its animation stopped) and its room kept, so that the list is laid
    // out as before.
    bench.page().hide();
    ChatBench quiet;
    quiet.showPage();
    quiet.ask(QStringLiteral("Give me the financial overview"));
    StyledTextInput* input = quiet.page().assistantTab()->input();
    QSizePolicy policy = input->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    input->setSizePolicy(policy);
    input->hide();
    quiet.settle();
    std::vector<Sample> still(frames.size());
    quiet.service().play(frames,
                         [&app, &still](qsizetype index) { still[index] = Sample::take(app); });
    waitUntilAnswered(quiet);
    const Cost stillTotal = Cost::between(still[1], still[kEvents + 1]);
    std::printf("ratio stream_total_vs_static: %.2f (goal <= 1.2; %.1f ms busy streaming, %.1f "
                "with the question box's animation stopped)\n",
                total.busyMs / stillTotal.busyMs, total.busyMs, stillTotal.busyMs);

    // The same answer in one event, on a page of its own with its animations running: what
    // showing it at once costs, from its arrival until the next event. The goal is the old
    // second for the whole stream, where showing the answer at once takes some 70 ms.
    quiet.page().hide();
    ChatBench atOnce;
    atOnce.showPage();
    atOnce.ask(QStringLiteral("Give me the financial overview"));
    atOnce.settle();
    const QList<ChatServerThread::Frame> whole{{ChatBench::streamStart(), 0},
                                               {ChatBench::delta(text), kLeadInMs},
                                               {ChatBench::done(QStringLiteral("m-1")), 1000}};
    std::vector<Sample> once(whole.size());
    atOnce.service().play(whole,
                          [&app, &once](qsizetype index) { once[index] = Sample::take(app); });
    waitUntilAnswered(atOnce);
    const Cost onceTotal = Cost::between(once[1], once[2]);
    std::printf("ratio stream_total_vs_shown_at_once: %.2f (goal <= 15; %.1f ms busy streaming in "
                "%d events, %.1f for the same answer in one)\n",
                total.busyMs / onceTotal.busyMs, total.busyMs, kEvents, onceTotal.busyMs);
    app.printProfile();
    return 0;
}
