// A line and a bar chart of 10,000 points against the same charts of 100 (offscreen, 1000 x 400),
// drawn through render() into an image as a window would draw them: the first paint after the
// points arrive, a repaint, and a hover step (a pointer move onto another point and the paint it
// asks for), each the median of a few. POINTS=N changes the large count; SHOT=DIR saves the
// large charts' pictures there, one with the pointer over a point.
#include "features/chat/charts/chart_plot_widget.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timedMs(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

QList<DashboardChartPoint> pointsOf(int count) {
    QList<DashboardChartPoint> points;
    for (int i = 0; i < count; ++i)
        points.append({QStringLiteral("2024-%1").arg(i), double((i * 7919) % 1000)});
    return points;
}

struct Costs {
    double firstPaintMs;
    double paintMs;
    double hoverMs;
};

Costs measure(chart_scale::ChartKind kind, int count) {
    QImage canvas(1000, 400, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> firsts;
    for (int run = 0; run < 3; ++run) {
        ChartPlotWidget fresh(kind, pointsOf(count));
        fresh.resize(canvas.size());
        firsts.push_back(timedMs([&] { fresh.render(&canvas); }));
    }
    ChartPlotWidget plot(kind, pointsOf(count));
    plot.resize(canvas.size());
    plot.render(&canvas);
    std::vector<double> paints;
    for (int run = 0; run < 7; ++run)
        paints.push_back(timedMs([&] { plot.render(&canvas); }));
    std::vector<double> hovers;
    const QRectF area = plot.plotRect();
    for (int run = 0; run < 25; ++run) {
        const QPointF at(area.left() + area.width() * (run + 0.5) / 25, area.center().y());
        hovers.push_back(timedMs([&] {
            QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&plot, &move);
            plot.render(&canvas);
        }));
    }
    if (const QString dir = qEnvironmentVariable("SHOT"); !dir.isEmpty() && count > 100) {
        const QString name = dir + QStringLiteral("/chart_%1_%2")
                                       .arg(kind == chart_scale::ChartKind::line ? "line" : "bar")
                                       .arg(count);
        plot.render(&canvas);
        canvas.save(name + QStringLiteral("_hover.png"));
        ChartPlotWidget still(kind, pointsOf(count));
        still.resize(canvas.size());
        still.render(&canvas);
        canvas.save(name + QStringLiteral(".png"));
    }
    return {median(firsts), median(paints), median(hovers)};
}

void compare(chart_scale::ChartKind kind, const char* name, int count) {
    const Costs small = measure(kind, 100);
    const Costs large = measure(kind, count);
    std::printf("%s chart, 100 / %d points: first paint %.2f / %.2f ms, repaint %.2f / %.2f ms, "
                "hover step %.2f / %.2f ms (medians)\n",
                name, count, small.firstPaintMs, large.firstPaintMs, small.paintMs, large.paintMs,
                small.hoverMs, large.hoverMs);
    std::printf("ratio chart_first_paint_10k_vs_100_%s: %.2f\n", name,
                large.firstPaintMs / small.firstPaintMs);
    std::printf("ratio chart_10k_vs_100_%s: %.2f (goal <= 2)\n", name,
                large.paintMs / small.paintMs);
    std::printf("ratio chart_hover_10k_vs_100_%s: %.2f (goal <= 2)\n", name,
                large.hoverMs / small.hoverMs);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyDarkTheme();
    const int count =
        qEnvironmentVariableIntValue("POINTS") > 0 ? qEnvironmentVariableIntValue("POINTS") : 10000;
    measure(chart_scale::ChartKind::line, 100); // fonts and glyphs loaded before anything counts
    compare(chart_scale::ChartKind::line, "line", count);
    compare(chart_scale::ChartKind::bar, "bar", count);
    return 0;
}
