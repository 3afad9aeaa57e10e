// A line and a bar chart of 10,000 points (offscreen, 1000 x 400): what one paint and one
// pointer move over the plot cost, median of a few. POINTS=N changes the count.
#include "features/chat/charts/chart_plot_widget.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(chart_scale::ChartKind kind, const char* name, int count) {
    QList<DashboardChartPoint> points;
    for (int i = 0; i < count; ++i)
        points.append({QStringLiteral("2024-%1").arg(i), double((i * 7919) % 1000)});
    ChartPlotWidget plot(kind, points);
    plot.resize(1000, 400);
    QImage canvas(plot.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        plot.render(&canvas);
        paints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::vector<double> moves;
    const QRectF area = plot.plotRect();
    for (int run = 0; run < 50; ++run) {
        const QPointF at(area.left() + area.width() * (run + 0.5) / 50, area.center().y());
        QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(&plot, &move);
        moves.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("%s chart, %d points: paint %.1f ms, pointer move %.3f ms (medians)\n", name, count,
                median(paints), median(moves));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyDarkTheme();
    const int count =
        qEnvironmentVariableIntValue("POINTS") > 0 ? qEnvironmentVariableIntValue("POINTS") : 10000;
    measure(chart_scale::ChartKind::line, "line", count);
    measure(chart_scale::ChartKind::bar, "bar", count);
    return 0;
}
