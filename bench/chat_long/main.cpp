// A conversation of 1000 finished messages (500 questions asked through the page's box, 500
// answers of mixed markdown streamed by the fake chat service: prose, lists, tables, code,
// formulas, charts) on the real conversation state and chat page (offscreen, 1000x800). Prints
// what appending the 10th and the 1000th message cost the UI thread, and the process's memory.
//
// Costs are the wall time the UI thread spent handling events (every socket read, timer, layout
// and paint passes through QApplication::notify). "Append" runs from the moment the
// conversation announces the message until the end of the next frame drawn: the view built,
// the list laid out, the frame painted. "Follow" runs from there until the page has settled:
// the list's animated scroll to its new end, which draws the new view, and for a question the
// waiting layer and the opening of its chat socket. The box's border animation runs all the
// while; "net" leaves out the time spent drawing it (an idle second, measured before the 10th
// and before the last message, shows what remains of it). Each message starts on a settled
// page. MESSAGES=N changes the length; CHECK_DRAWING=1 also compares the list as the window
// holds it with a fresh drawing after every 50th message; BENCH_PROFILE=1 prints where the UI
// thread's time went, from message PROFILE_FROM on.
#include "bench_application.h"
#include "chat_bench.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const int kMessages = qEnvironmentVariableIntValue("MESSAGES") >= 20
                          ? qEnvironmentVariableIntValue("MESSAGES") / 2 * 2
                          : 1000;

const QByteArray kChartEvent =
    R"({"event":"dash","tool_name":"xero_sales","tile":{"graph_type":"bar","title":"Sales","data":[{"x":"Jan","y":3},{"x":"Feb","y":5},{"x":"Mar","y":4}],"metadata":{"data_points":3,"datasource":"Xero"}}})";

QString question(int exchange) {
    return QStringLiteral("Question %1: how did sales and costs develop in month %2?")
        .arg(exchange)
        .arg(exchange % 12 + 1);
}

// Five kinds of answer in turn; the numbers change, the formulas do not (they are cached after
// their first use, as in the program).
QString answer(int exchange) {
    const QString lead = QStringLiteral("For month %1, revenue reached **%2** and _costs_ %3, "
                                        "so the margin held close to plan. ")
                             .arg(exchange % 12 + 1)
                             .arg(12000 + 37 * exchange)
                             .arg(8000 + 11 * exchange);
    switch (exchange % 5) {
    case 0:
        return QStringLiteral("## Summary\n\n") + lead +
               QStringLiteral("\n\n- receivables collected faster\n- stock purchases on plan\n"
                              "  - one supplier paid early\n");
    case 1:
        return lead + QStringLiteral("\n\n| Account | Budget | Actual |\n| --- | ---: | ---: |\n"
                                     "| Sales | %1 | %2 |\n| Costs | %3 | %4 |\n| Margin | 31 pct "
                                     "| 33 pct |\n")
                          .arg(12000 + exchange)
                          .arg(12400 + exchange)
                          .arg(8000 + exchange)
                          .arg(8100 + exchange);
    case 2:
        return lead + QStringLiteral("Here is the calculation:\n\n```python\ndef margin(revenue, "
                                     "costs):\n    return (revenue - costs) / revenue\n\n"
                                     "print(margin(%1, %2))\n```\n")
                          .arg(12000 + exchange)
                          .arg(8000 + exchange);
    case 3:
        return lead + QStringLiteral("The margin is $m = \\frac{R - C}{R}$, and over a year "
                                     "\n\n$$\\sum_{k=1}^{12} \\frac{c_k}{(1 + r)^k}$$\n\ngives "
                                     "the present value.\n");
    default:
        return lead + QStringLiteral("\n\n1. Sales rose in the north\n2. Costs fell in the "
                                     "south\n\nThe chart shows the first quarter.\n");
    }
}

QList<ChatServerThread::Frame> answerFrames(int exchange) {
    QList<ChatServerThread::Frame> frames{{ChatBench::streamStart()}};
    if (exchange % 5 == 4)
        frames.append({kChartEvent});
    const QString text = answer(exchange);
    frames.append({ChatBench::delta(text.left(text.size() / 2))});
    frames.append({ChatBench::delta(text.mid(text.size() / 2))});
    frames.append({ChatBench::done(QStringLiteral("m-%1").arg(exchange))});
    return frames;
}

struct Sample {
    qint64 busyNs = 0;
    qint64 backgroundNs = 0;

    static Sample take(const BenchApplication& app) { return {app.busyNs(), app.backgroundNs()}; }
};

// The busy time between two samples without drawing the animations, in ms.
double netMs(const Sample& a, const Sample& b) {
    return double((b.busyNs - a.busyNs) - (b.backgroundNs - a.backgroundNs)) / 1e6;
}

struct Cost {
    double appendMs = 0;    // busy, announcement to the end of the next frame
    double appendNetMs = 0; // the same without drawing the animations
    double followNetMs = 0; // from there until settled, net
};

// What the UI thread spends in a second while nothing happens but the page's own animations,
// and the part of it not spent drawing them.
std::pair<double, double> idleSecond(const BenchApplication& app) {
    const Sample from = Sample::take(app);
    QTest::qWait(1000);
    const Sample to = Sample::take(app);
    return {(to.busyNs - from.busyNs) / 1e6, netMs(from, to)};
}

long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The memory that a plain label costs per text, in KB: a list of QLabels holding the texts,
// shown in a scroll area of the page's size, against the process's memory before it.
double labelKbPerText(const QStringList& texts) {
    const long before = statusKb("VmRSS:");
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (const QString& text : texts) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFixedWidth(708);
        layout->addWidget(label);
    }
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(ChatBench::kPageWidth, ChatBench::kPageHeight);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        qFatal("The label list was not shown");
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    QTest::qWait(200);
    return double(statusKb("VmRSS:") - before) / double(texts.size());
}

// Follows one message from its announcement to its first frame.
class MessageProbe {
public:
    explicit MessageProbe(BenchApplication& app)
        : m_app(app) {
        app.setFrameListener([this] {
            if (m_announced && !m_firstFrame)
                m_firstFrame = Sample::take(m_app);
        });
    }

    void announced() {
        m_announced = Sample::take(m_app);
        m_firstFrame.reset();
    }

    // Once settled: the message's cost.
    Cost finish() {
        if (!m_announced || !m_firstFrame)
            qFatal("A message was not announced or not drawn");
        const Sample settled = Sample::take(m_app);
        Cost cost{(m_firstFrame->busyNs - m_announced->busyNs) / 1e6,
                  netMs(*m_announced, *m_firstFrame), netMs(*m_firstFrame, settled)};
        m_announced.reset();
        return cost;
    }

private:
    BenchApplication& m_app;
    std::optional<Sample> m_announced;
    std::optional<Sample> m_firstFrame;
};

void printRow(const char* name, const Cost& cost, const char* note = "") {
    std::printf("%-36s %9.2f %10.2f %12.2f%s\n", name, cost.appendMs, cost.appendNetMs,
                cost.followNetMs, note);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    const int exchanges = kMessages / 2;
    const bool checkDrawing = qEnvironmentVariableIsSet("CHECK_DRAWING");
    const int profileFrom = qEnvironmentVariableIntValue("PROFILE_FROM");
    bool profileCleared = false;

    ChatBench bench;
    MessageProbe probe(app);
    // Connected before the page, so the sample is taken before the page hears of the message.
    QObject::connect(&bench.chat(), &ChatProvider::messageAppended, &app,
                     [&probe](qsizetype) { probe.announced(); });
    bench.showPage();

    // Memory per message over messages 200 to the end (the first ones also load caches).
    const int kMemoryFrom = std::min(200, kMessages / 5);
    long rssAtFrom = -1;
    std::vector<Cost> costs;
    std::pair<double, double> earlyIdle;
    std::pair<double, double> lateIdle;
    int stale = 0;
    int checks = 0;
    for (int exchange = 1; exchange <= exchanges; ++exchange) {
        const int answerNumber = 2 * exchange; // messages counted from 1
        if (answerNumber == 10)
            earlyIdle = idleSecond(app);
        if (answerNumber == kMessages)
            lateIdle = idleSecond(app);

        if (answerNumber - 1 >= profileFrom && !profileCleared) {
            app.clearProfile(); // from the exchange holding that message
            profileCleared = true;
        }
        bench.ask(question(exchange));
        bench.settle();
        costs.push_back(probe.finish());

        bench.service().play(answerFrames(exchange));
        if (!QTest::qWaitFor(
                [&] {
                    return bench.service().playDone() && !bench.chat().isLoading() &&
                           bench.chat().messages().size() == answerNumber;
                },
                10000))
            qFatal("Answer %d did not finish", exchange);
        bench.settle();
        costs.push_back(probe.finish());

        if (checkDrawing && answerNumber % 50 == 0) {
            stale += bench.staleListPixels();
            ++checks;
        }
        if (answerNumber % 100 == 0)
            std::fprintf(stderr, "%d messages\n", answerNumber);
        if (answerNumber == kMemoryFrom)
            rssAtFrom = statusKb("VmRSS:");
    }
    const QList<ChatMessage>& messages = bench.chat().messages();
    if (messages.size() != kMessages || messages.last().text != answer(exchanges))
        qFatal("The conversation is not complete");
    if (bench.page().assistantTab()->messageViews().size() != kMessages)
        qFatal("The list does not show every message");

    // Every other message from `fromNumber` to `toNumber` (counted from 1).
    const auto mean = [&costs](int fromNumber, int toNumber) {
        Cost sum;
        int n = 0;
        for (int number = fromNumber; number <= toNumber; number += 2, ++n) {
            sum.appendMs += costs[number - 1].appendMs;
            sum.appendNetMs += costs[number - 1].appendNetMs;
            sum.followNetMs += costs[number - 1].followNetMs;
        }
        return Cost{sum.appendMs / n, sum.appendNetMs / n, sum.followNetMs / n};
    };
    const Cost& tenth = costs[9];
    const Cost& last = costs[kMessages - 1];
    std::printf("conversation: %d messages; page %dx%d offscreen\n", kMessages,
                ChatBench::kPageWidth, ChatBench::kPageHeight);
    std::printf("an idle second before the 10th message: %.1f ms busy, %.1f net; before the "
                "last: %.1f busy, %.1f net\n",
                earlyIdle.first, earlyIdle.second, lateIdle.first, lateIdle.second);
    std::printf("%-36s %9s %10s %12s\n", "UI thread (ms)", "append", "append net", "follow net");
    printRow("10th message (an answer)", tenth);
    char name[64];
    std::snprintf(name, sizeof name, "%dth message (the same kind)", kMessages);
    printRow(name, last);
    std::printf("%-36s %9.2f %10.2f %12.2f   (goal <= 2)\n", "ratio",
                last.appendMs / tenth.appendMs, last.appendNetMs / tenth.appendNetMs,
                last.followNetMs / tenth.followNetMs);
    // The answers of the same kind (one in five) around the 10th and the last, their median.
    const auto median = [&costs](int firstNumber) {
        std::vector<double> values;
        for (int k = 0; k < 5; ++k)
            values.push_back(costs[firstNumber + 10 * k - 1].appendNetMs);
        std::sort(values.begin(), values.end());
        return values[2];
    };
    const double earlyMedian = median(10);
    const double lateMedian = median(kMessages - 40);
    std::printf("%-36s %9.2f   (%.2f vs %.2f)\n", "net, median of 5 such answers",
                lateMedian / earlyMedian, lateMedian, earlyMedian);
    const int late = kMessages - 18;
    printRow("answers 10-28, mean", mean(10, 28));
    printRow("last ten answers, mean", mean(late, kMessages));
    printRow("questions 9-27, mean", mean(9, 27));
    printRow("last ten questions, mean", mean(late - 1, kMessages - 1));
    std::printf("answers' append by hundreds of messages, mean ms:");
    for (int from = 1; from + 99 <= kMessages; from += 100)
        std::printf(" %.2f", mean(from + 1, from + 99).appendMs);
    std::printf("\n");
    std::printf("memory at the end: VmRSS %.1f MB (goal < 250), peak VmHWM %.1f MB\n",
                statusKb("VmRSS:") / 1024.0, statusKb("VmHWM:") / 1024.0);
    std::printf("(the fake chat service runs in this process too, with its %d ended sockets)\n",
                exchanges);
    const long rssAtEnd = statusKb("VmRSS:");
    const double messageKb = double(rssAtEnd - rssAtFrom) / double(kMessages - kMemoryFrom);
    QStringList texts;
    for (qsizetype i = kMemoryFrom; i < messages.size(); ++i)
        texts.append(messages[i].text);
    const double labelKb = labelKbPerText(texts);
    std::printf("memory per message, messages %d-%d: %.1f KB; per plain QLabel of the same text: "
                "%.1f KB\n",
                kMemoryFrom, kMessages, messageKb, labelKb);
    std::printf("ratio message_memory_vs_label: %.2f (goal <= 3)\n",
                messageKb / std::max(labelKb, 0.1));
    if (checkDrawing)
        std::printf("drawing checked %d times: %d pixels of the list wrong\n", checks, stale);
    app.printProfile();
    return 0;
}
