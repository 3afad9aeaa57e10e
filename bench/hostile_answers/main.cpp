// Streams hostile answers (found by fuzzing) into a message view the way the streaming bubble
// shows them, then shows each finished, and prints the interface thread's slowest single
// update against a normal answer of the same size:
//   parens    "\(" 20,000 times (40 KB): unclosed math openers
//   longline  one 1 MB line without spaces
//   nuls      100,000 NUL characters
//   rule      a formula that draws a 300em square
//   formulas  3,000 distinct formulas (also: peak RSS against the normal answer's)
//   chart     a 10,000-point line chart painted and hovered (against a 12-point chart)
// and then the chat socket and JSON cases of chat_cases.h (a flood of small events, one huge
// frame, an answer nested to the limit).
// Each case runs in a process of its own (its peak RSS is its own), with the math engine started
// beforehand (its start is bench/chat_stream's concern). An update is one streamed
// piece (of 10, or PIECES; markdown, layout, paint), the finished view, or one pass of the event
// loop while typeset formulas arrive. With --case NAME [normal] it runs one case and prints its
// figures.
#include "chat_cases.h"
#include "features/chat/charts/chart_widget.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "markdown/math_renderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

const int kPieces = qEnvironmentVariableIntValue("PIECES") > 0
                        ? qEnvironmentVariableIntValue("PIECES")
                        : 10;
constexpr int kTextWidth = 708;

QString prose(qsizetype size, int formulas) {
    const QString paragraph = QStringLiteral(
        "Cash flow stayed **positive** through the quarter, with receivables collected faster "
        "than in the previous period and operating costs held close to plan. The largest "
        "movements came from seasonal stock purchases and a one-off software renewal.\n\n");
    QString text;
    for (int section = 0; text.size() < size; ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section + 1) + paragraph;
        if (section < formulas)
            text +=
                QStringLiteral("The margin follows $m_{%1} = \\frac{R - C}{R}$.\n\n").arg(section);
        text += QStringLiteral("- first point on item %1\n- second point\n\n").arg(section);
    }
    return text.left(size);
}

QString hostile(const QString& name) {
    if (name == u"parens")
        return QStringLiteral("\\(").repeated(20000);
    if (name == u"longline")
        return QString(1024 * 1024, u'x');
    if (name == u"nuls")
        return QString(100000, QChar(0));
    if (name == u"rule")
        return QStringLiteral("A square: $\\rule{300em}{300em}$ and \\[\\rule{300em}{300em}\\]");
    if (name == u"formulas") {
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("$x_{%1}^{2} + \\frac{%1}{y}$ ").arg(i);
        return text;
    }
    return {};
}

bool typesetterBusy() {
#if __has_include("markdown/math_typesetter.h")
    return MathRenderer::instance().queuedCount() > 0;
#else
    return false;
#endif
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The slowest update, in ms, of streaming `text` and showing it finished.
double streamAndFinish(const QString& text) {
    QElapsedTimer timer;
    double slowest = 0;
    const auto measure = [&](auto&& work) {
        timer.restart();
        work();
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    };
    MarkdownView streaming;
    streaming.setFixedWidth(kTextWidth);
    streaming.setKeepsShapedText(true);
    streaming.resize(kTextWidth, 600);
    streaming.show();
    for (int i = 1; i <= kPieces; ++i) {
        const QString shown =
            markdown_utils::displayStreamText(text.left(text.size() * i / kPieces));
        measure([&] {
            streaming.setMarkdown(shown);
            streaming.resize(kTextWidth, std::min(streaming.heightForWidth(kTextWidth), 4000));
            streaming.repaint();
        });
    }
    MarkdownView finished;
    finished.setFixedWidth(kTextWidth);
    measure([&] {
        finished.setMarkdown(markdown_utils::normaliseMarkdown(text));
        finished.resize(kTextWidth, std::min(finished.heightForWidth(kTextWidth), 4000));
        finished.show();
        finished.repaint();
    });
    // Typeset formulas arrive while the interface goes on.
    QElapsedTimer waited;
    waited.start();
    while (typesetterBusy() && waited.elapsed() < 120000)
        measure([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
    measure([] { QCoreApplication::processEvents(); });
    return slowest;
}

// The card's first paint and each hover step drawn through render(), as a window draws them:
// an offscreen widget that was never exposed paints nothing on repaint().
double chartCase(int points) {
    DashboardChartTile tile;
    tile.graphType = DashboardGraphType::line;
    tile.title = QStringLiteral("Daily revenue");
    tile.xLabel = QStringLiteral("day");
    tile.yLabel = QStringLiteral("revenue");
    for (int i = 0; i < points; ++i)
        tile.points.append({QStringLiteral("2026-%1").arg(i), double((i * 7919) % 1000)});
    ChartWidget chart(tile);
    chart.resize(800, 500);
    chart.show();
    QImage canvas(chart.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    double slowest = 0;
    timer.start();
    chart.render(&canvas);
    slowest = timer.nsecsElapsed() / 1e6;
    QWidget* plot = chart.chart();
    QImage plotCanvas(plot->size(), QImage::Format_ARGB32_Premultiplied);
    for (int x = 10; x < plot->width(); x += 20) {
        timer.restart();
        const QPointF at(x, plot->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        plot->render(&plotCanvas);
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    return slowest;
}

// Starts the math engine and waits for it: its start is not part of any answer's updates here.
void warmUpMath() {
    MarkdownView view;
    view.setMarkdown(QStringLiteral("$w$"));
    QElapsedTimer waited;
    waited.start();
    while (typesetterBusy() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

int runCase(const QString& name, bool normal) {
    warmUpMath();
    double slowest = 0;
    if (name == u"chart") {
        slowest = chartCase(normal ? 12 : 10000);
    } else {
        const QString text = hostile(name);
        // The normal answer: prose of the same size, with a few formulas.
        slowest = streamAndFinish(normal ? prose(std::max<qsizetype>(text.size(), 200), 8) : text);
    }
    std::printf("case %s %s %.3f %ld\n", qPrintable(name), normal ? "normal" : "hostile", slowest,
                peakRssKb());
    return 0;
}

struct Figures {
    double ms = 0;
    long rssKb = 0;
};

Figures runChild(const QString& program, const QString& name, bool normal) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--case"), name};
    if (normal)
        args << QStringLiteral("normal");
    child.start(program, args);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("Case %s failed", qPrintable(name));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5)
        qFatal("Case %s printed no figures", qPrintable(name));
    return {fields[3].toDouble(), fields[4].toLong()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && QByteArrayView(argv[1]) == "--case" &&
        isChatCase(QString::fromLocal8Bit(argv[2])))
        return runChatCase(argc, argv, QString::fromLocal8Bit(argv[2]),
                           argc > 3 && QByteArrayView(argv[3]) == "normal");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == u"--case")
        return runCase(args[2], args.size() > 3 && args[3] == u"normal");

    const QStringList cases = {QStringLiteral("parens"),   QStringLiteral("longline"),
                               QStringLiteral("nuls"),     QStringLiteral("rule"),
                               QStringLiteral("formulas"), QStringLiteral("chart")};
    for (const QString& name : cases) {
        const Figures normal = runChild(args[0], name, true);
        const Figures bad = runChild(args[0], name, false);
        std::printf("%-10s slowest update %10.1f ms, normal answer %8.1f ms\n", qPrintable(name),
                    bad.ms, normal.ms);
        std::printf("ratio %s_vs_normal: %.2f (goal <= 3)\n", qPrintable(name),
                    bad.ms / std::max(normal.ms, 0.001));
        if (name == u"formulas")
            std::printf("peak RSS %ld kB, normal answer %ld kB\nratio formulas_rss_vs_base: %.2f "
                        "(goal <= 1.5)\n",
                        bad.rssKb, normal.rssKb, double(bad.rssKb) / double(normal.rssKb));
        std::fflush(stdout);
    }
    printChatCases(args[0]);
    return 0;
}
