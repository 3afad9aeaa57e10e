// Time from process start to the first window drawn: the program against a bare Qt window
// program built beside it, five runs each, in turns, on the same platform (offscreen unless
// QT_QPA_PLATFORM says otherwise). The bare window is also timed made to load the program's
// shared libraries, to tell what they alone cost, and drawing the splash's background and
// headline, to tell what its content alone costs. Each run gets a fresh home, so no sign-in is
// remembered and the program starts as on a new machine: its first screen is the splash, with or
// without a secret service on the session bus. RUNS=N changes the count.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from starting the program until it reports its first window drawn.
double timeToFirstWindow(const QString& program) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("WEMBRA_STARTUP_PROBE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    double shownMs = -1;
    QByteArray output;
    for (;;) {
        // Output that arrives just as the program ends is still read once more.
        const bool more = process.waitForReadyRead(30000);
        output += process.readAllStandardOutput();
        if (output.contains("first window shown")) {
            shownMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        if (!more)
            break;
    }
    if (shownMs < 0)
        qFatal("%s never showed its window: %s", qPrintable(program),
               process.readAllStandardError().constData());
    if (!process.waitForFinished(10000))
        process.kill();
    return shownMs;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = std::max(
        1, qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 5);
    struct Timed {
        const char* name;
        QString program;
        std::vector<double> ms;
    };
    std::vector<Timed> timed{
        {"program", QStringLiteral(WEMBRA_PROGRAM), {}},
        {"bare Qt", QStringLiteral(WEMBRA_BARE_QT), {}},
        {"bare Qt loading the program's libraries", QStringLiteral(WEMBRA_BARE_QT_LINKED), {}},
        {"bare Qt drawing the splash's background and headline",
         QStringLiteral(WEMBRA_BARE_SPLASH_PROGRAM),
         {}},
    };
    // One run of each first, not counted: the system's file cache is then the same for all.
    for (const Timed& each : timed)
        timeToFirstWindow(each.program);
    for (int run = 0; run < runs; ++run)
        for (Timed& each : timed)
            each.ms.push_back(timeToFirstWindow(each.program));

    std::printf("time to the first window drawn, median of %d (ms):", runs);
    for (const Timed& each : timed)
        std::printf("%s %s %.1f", &each == timed.data() ? "" : ",", each.name, median(each.ms));
    std::printf("\n");
    for (const Timed& each : timed) {
        std::printf("runs (ms), %s:", each.name);
        for (double ms : each.ms)
            std::printf(" %.1f", ms);
        std::printf("\n");
    }
    const double bare = median(timed[1].ms);
    std::printf("the program's libraries alone take the bare window to %.2f times its time\n",
                median(timed[2].ms) / bare);
    std::printf("drawing the splash's content alone takes the bare window to %.2f times its time\n",
                median(timed[3].ms) / bare);
    // The floor: the least that any program showing this first screen does.
    std::printf("ratio startup_vs_floor: %.2f (goal <= 1.15)\n",
                median(timed[0].ms) / median(timed[3].ms));
    return 0;
}
