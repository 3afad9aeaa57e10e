// Time from process start to the first window drawn: the program against a bare Qt window
// program built beside it, five runs each, in turns, on the same platform (offscreen unless
// QT_QPA_PLATFORM says otherwise). The bare window is also timed made to load the program's
// shared libraries, to tell what they alone cost. Each run gets a fresh home, so no sign-in is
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
    const QString program = QStringLiteral(WEMBRA_PROGRAM);
    const QString bare = QStringLiteral(WEMBRA_BARE_QT);
    const QString linked = QStringLiteral(WEMBRA_BARE_QT_LINKED);
    // One run of each first, not counted: the system's file cache is then the same for all.
    timeToFirstWindow(program);
    timeToFirstWindow(bare);
    timeToFirstWindow(linked);
    std::vector<double> programMs;
    std::vector<double> bareMs;
    std::vector<double> linkedMs;
    for (int run = 0; run < runs; ++run) {
        programMs.push_back(timeToFirstWindow(program));
        bareMs.push_back(timeToFirstWindow(bare));
        linkedMs.push_back(timeToFirstWindow(linked));
    }
    std::printf("time to the first window drawn, median of %d (ms): program %.1f, bare Qt %.1f, "
                "bare Qt loading the program's libraries %.1f\n",
                runs, median(programMs), median(bareMs), median(linkedMs));
    const auto printRuns = [](const char* name, const std::vector<double>& values) {
        std::printf("runs (ms), %s:", name);
        for (double ms : values)
            std::printf(" %.1f", ms);
        std::printf("\n");
    };
    printRuns("program", programMs);
    printRuns("bare Qt", bareMs);
    printRuns("bare Qt loading the program's libraries", linkedMs);
    std::printf("the program's libraries alone take the bare window to %.2f times its time\n",
                median(linkedMs) / median(bareMs));
    std::printf("ratio startup_vs_bare_qt: %.2f (goal <= 1.2)\n",
                median(programMs) / median(bareMs));
    return 0;
}
