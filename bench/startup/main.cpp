// Time from process start to the first window drawn: the program against a bare Qt window
// program built beside it, five runs each, in turns, on the same platform (offscreen unless
// QT_QPA_PLATFORM says otherwise). Each run gets a fresh home, so no sign-in is remembered and
// the program starts as on a new machine (splash, then the sign-in page). RUNS=N changes the
// count.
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
    // One run of each first, not counted: the system's file cache is then the same for both.
    timeToFirstWindow(program);
    timeToFirstWindow(bare);
    std::vector<double> programMs;
    std::vector<double> bareMs;
    for (int run = 0; run < runs; ++run) {
        programMs.push_back(timeToFirstWindow(program));
        bareMs.push_back(timeToFirstWindow(bare));
    }
    std::printf("time to the first window drawn, median of %d (ms): program %.1f, bare Qt %.1f\n",
                runs, median(programMs), median(bareMs));
    std::printf("runs (ms), program:");
    for (double ms : programMs)
        std::printf(" %.1f", ms);
    std::printf("; bare Qt:");
    for (double ms : bareMs)
        std::printf(" %.1f", ms);
    std::printf("\nratio startup_vs_bare_qt: %.2f (goal <= 1.2)\n",
                median(programMs) / median(bareMs));
    return 0;
}
