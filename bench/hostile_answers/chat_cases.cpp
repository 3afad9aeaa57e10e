/*
 * Runs the flood, bigframe and nested cases, each in a child process of the same program, and
 * compares hostile figures against normal ones. In the parent, printChatCases starts two children
 * per case through runChild. runChild reads back the single line "case NAME mode MS EXTRA". In the
 * child, runChatCase either streams an answer into a ChatBench page or parses JSON, then prints
 * that line. For streamed cases the figures are UI busy time less animation drawing, plus either
 * the longest single event or the growth of peak RSS.
 */
#include "chat_cases.h"

#include "bench_application.h"
#include "chat_bench.h"
#include "core/json.h"

#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// One frame at 60 Hz, about 16.67 ms; a stall divided by it is counted in frames.
constexpr double kFrameMs = 1000.0 / 60.0;

// ru_maxrss is the peak, not the current size (kilobytes on Linux), so a growth is zero unless the
// case goes past an earlier peak.
long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `words` words, a paragraph every hundred.
QString answerOf(qsizetype words) {
    QString text;
    // "word " is 5 characters and every hundredth word adds one more. For 200,000 words that is
    // 1,002,000 characters; words / 50 reserves 1,004,000.
    text.reserve(words * 5 + words / 50);
    for (qsizetype i = 1; i <= words; ++i)
        text += i % 100 == 0 ? QStringLiteral("word\n\n") : QStringLiteral("word ");
    return text;
}

// The answer in `pieces` text events after the start; "done" goes on its own.
QList<ChatServerThread::Frame> framesOf(const QString& answer, int pieces) {
    QList<ChatServerThread::Frame> frames;
    frames.reserve(pieces + 1);
    frames.append({ChatBench::streamStart()});
    for (int i = 0; i < pieces; ++i) {
        // Integer bounds split the text with no gap or overlap: size 10 in 3 pieces gives 0-3,
        // 3-6, 6-10.
        const qsizetype from = answer.size() * i / pieces;
        const qsizetype to = answer.size() * (i + 1) / pieces;
        frames.append({ChatBench::delta(answer.mid(from, to - from))});
    }
    return frames;
}

struct Streamed {
    double busyMs = 0;
    double longestMs = 0; // the longest single event
    long rssGrowthKb = 0;
};

void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20 * 60 * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Streams the answer in `pieces` events into the conversation and its page, then finishes it,
// and waits until it is a finished message on the page. The UI thread's busy time covers the
// whole. With `doneApart`, "done" waits until the pieces have all been taken in, and the longest
// stall covers only the pieces; else it follows them at once, as a service sends it.
Streamed stream(BenchApplication& app, const QString& answer, int pieces, bool doneApart) {
    ChatBench bench;
    bench.showPage();
    bench.ask(QStringLiteral("Tell me everything"));
    bench.settle();
    QList<ChatServerThread::Frame> frames = framesOf(answer, pieces);
    // Built apart so that it can either follow the pieces in the same play or be sent later by a
    // second play.
    const ChatServerThread::Frame done{ChatBench::done(QStringLiteral("m1"))};
    if (!doneApart)
        frames.append(done);
    // Baselines are taken after settle, so building the page and asking the question are not
    // counted.
    const long rssBefore = peakRssKb();
    const qint64 busyBefore = app.busyNs();
    const qint64 backgroundBefore = app.backgroundNs();
    app.resetLongestEvent();
    bench.service().play(std::move(frames));
    Streamed s;
    if (doneApart) {
        // Waits until the stream buffer holds every character, so the longest event read next
        // covers only the pieces and not the finished view.
        waitUntil([&] { return bench.chat().streamBuffer().size() >= answer.size(); });
        bench.settle();
        s.longestMs = double(app.longestEventNs()) / 1e6;
        bench.service().play({done});
    }
    // Two messages are the question and the answer; waitUntil gives up after 20 minutes, so the
    // length check follows.
    waitUntil([&] { return !bench.chat().isLoading() && bench.chat().messages().size() >= 2; });
    if (bench.chat().messages().size() < 2 ||
        bench.chat().messages().last().text.size() != answer.size())
        qFatal("The answer did not arrive whole");
    bench.settle();
    if (!doneApart)
        s.longestMs = double(app.longestEventNs()) / 1e6;
    // The page's background drawing (its animations) is taken out of the busy time.
    s.busyMs = double(app.busyNs() - busyBefore - (app.backgroundNs() - backgroundBefore)) / 1e6;
    s.rssGrowthKb = peakRssKb() - rssBefore;
    return s;
}

// How long reading the text takes, best of a few runs.
double readMs(const QByteArray& text) {
    // Best of five runs, so one slow run from the machine does not count.
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Json tree = json::parseUtf8(QByteArrayView(text));
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (tree.is_null())
            qFatal("Nothing was read");
    }
    return best;
}

// Answers of about 2 MB: a list of objects nested to the limit, or a flat list.
QByteArray nestedAnswer() {
    // The list adds one level. If kMaxDepth were 4, depth is 3 and one is {"a":{"a":{}}}: three
    // objects inside the list make four levels.
    const int depth = int(json::kMaxDepth) - 1; // the list is one level
    const QByteArray one =
        QByteArray(R"({"a":)").repeated(depth - 1) + "{}" + QByteArray("}").repeated(depth - 1);
    QByteArray text = "[";
    while (text.size() < 2 * 1024 * 1024)
        text += one + ',';
    // Replaces the trailing comma with the closing bracket.
    text.back() = ']';
    return text;
}

QByteArray flatAnswer(qsizetype size) {
    QByteArray text = "[";
    for (int i = 0; text.size() < size; ++i)
        text += R"({"id":)" + QByteArray::number(i) + R"(,"name":"Lena","tags":["a","b"]},)";
    text.back() = ']';
    return text;
}

struct Figures {
    double ms = 0;
    double extra = 0;
};

Figures runChild(const QString& program, const QString& name, bool normal) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--case"), name};
    if (normal)
        args << QStringLiteral("normal");
    child.start(program, args);
    // Thirty minutes per child; a timeout or a nonzero exit ends the parent.
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
        qFatal("Case %s failed", qPrintable(name));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5)
        qFatal("Case %s printed no figures", qPrintable(name));
    // Field 3 is the milliseconds and field 4 the extra figure, whose meaning depends on the case.
    return {fields[3].toDouble(), fields[4].toDouble()};
}

} // namespace

bool isChatCase(const QString& name) {
    return name == u"flood" || name == u"bigframe" || name == u"nested";
}

// argc is taken by reference for the application; the platform is set before the application
// exists, so it is used.
int runChatCase(int& argc, char** argv, const QString& name, bool normal) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    double ms = 0;
    double extra = 0;
    if (name == u"flood") {
        const QString answer = answerOf(200000);
        // The hostile run sends about five characters per event. "done" goes apart, so the extra
        // figure is the pieces' longest stall.
        const Streamed s = stream(app, answer, normal ? 500 : 200000, true);
        ms = s.busyMs;
        extra = s.longestMs;
    } else if (name == u"bigframe") {
        const QString answer = answerOf(2 * 1024 * 1024); // 10 MB
        // "done" follows at once; the extra figure is the peak RSS growth in kB.
        const Streamed s = stream(app, answer, normal ? 500 : 1, false);
        ms = s.busyMs;
        extra = double(s.rssGrowthKb);
    } else {
        const QByteArray nested = nestedAnswer();
        // The normal run reads a flat answer of the nested one's size; extra is the nested size in
        // both runs.
        ms = readMs(normal ? flatAnswer(nested.size()) : nested);
        extra = double(nested.size());
    }
    std::printf("case %s %s %.3f %.3f\n", qPrintable(name), normal ? "normal" : "hostile", ms,
                extra);
    return 0;
}

void printChatCases(const QString& program) {
    const Figures floodNormal = runChild(program, QStringLiteral("flood"), true);
    const Figures flood = runChild(program, QStringLiteral("flood"), false);
    std::printf("flood      UI busy %10.1f ms (longest stall %.1f ms), in 500 events %.1f ms\n",
                flood.ms, flood.extra, floodNormal.ms);
    // The 0.001 floor keeps a zero normal time from dividing by zero.
    std::printf("ratio flood_vs_pieces: %.2f (goal <= 3)\n",
                flood.ms / std::max(floodNormal.ms, 0.001));
    std::printf("ratio flood_longest_stall_frames: %.2f (goal <= 3)\n", flood.extra / kFrameMs);
    std::fflush(stdout);

    const Figures bigNormal = runChild(program, QStringLiteral("bigframe"), true);
    const Figures big = runChild(program, QStringLiteral("bigframe"), false);
    // 10 MB in kB (10,240), so a growth of 20 × 10,240 kB meets the goal exactly.
    const double tenMbKb = 10.0 * 1024;
    std::printf("bigframe   UI busy %10.1f ms (peak RSS +%.0f kB), in 500 frames %.1f ms "
                "(+%.0f kB)\n",
                big.ms, big.extra, bigNormal.ms, bigNormal.extra);
    std::printf("ratio bigframe_vs_frames: %.2f (goal <= 3)\n",
                big.ms / std::max(bigNormal.ms, 0.001));
    std::printf("ratio bigframe_rss_vs_size: %.2f (goal <= 20)\n", big.extra / tenMbKb);
    std::fflush(stdout);

    const Figures flat = runChild(program, QStringLiteral("nested"), true);
    const Figures nested = runChild(program, QStringLiteral("nested"), false);
    std::printf("nested     read %.2f ms, a flat answer of %.0f bytes %.2f ms\n", nested.ms,
                nested.extra, flat.ms);
    std::printf("ratio nested_vs_flat: %.2f (goal <= 10)\n", nested.ms / std::max(flat.ms, 0.001));
    std::fflush(stdout);
}
