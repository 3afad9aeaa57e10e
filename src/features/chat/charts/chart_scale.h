#pragma once

#include "core/dashboard_chart_point.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>

// The numbers and texts a chart is drawn from: value range, value-axis step and labels, the
// labels of the horizontal axis and the smoothed line. All pure, so the card only paints.
namespace chart_scale {

// Room reserved for the value-axis labels (left) and the horizontal-axis labels (bottom).
inline constexpr double kLeftReserved = 42;
inline constexpr double kBottomReserved = 42;

enum class ChartKind { line, bar };

struct ValueRange {
    double lo = 0;
    double hi = 1;
    bool operator==(const ValueRange&) const = default;
};

// The width of one horizontal-axis label for `pointCount` points across `availableWidth`.
double slotWidth(double availableWidth, int pointCount);

// The lowest and highest value, widened by a tenth of their distance (or by a fifth of the
// value when all are equal), so no point sits on the frame; never beyond the largest double.
ValueRange valueRange(const QList<DashboardChartPoint>& points);

// The step between two value-axis labels: 1, 2, 5 or 10 times a power of ten, about a fifth of
// the range.
double _computeYInterval(double lo, double hi);

// The value-axis positions that carry a label: the multiples of the step inside the range.
QList<double> yAxisTicks(const ValueRange& range, double step);

// Where a value lies on the axis: 0 at lo, 1 at hi (0.5 on an axis without extent).
double positionInRange(const ValueRange& range, double value);

// "2.5m", "12m", "2k", "42", "2.5".
QString _formatYAxisLabel(double value);

// A calendar date written yyyy-mm-dd.
bool _looksLikeIsoDate(const QString& text);
bool _isXValueDate(const QList<DashboardChartPoint>& points, int index);
// The point's x, or only its day of the month when it is a date on a chart of more than seven
// points; empty for an index outside the points.
QString _formatXAxisLabel(const QList<DashboardChartPoint>& points, int index);

// One label of the horizontal axis as it is placed.
struct XAxisLabel {
    QString text;
    bool isDate = false;
    std::optional<QString> tooltip; // the full x, when the text does not show it all
    double rotation = 0;            // degrees, clockwise positive (as QPainter::rotate)
    double offsetBelowAxis = 8;
    int maxLines = 4;
    bool wraps = true;
};

// The label at axis position v: the line chart accepts positions within a millionth of a
// whole number, the bar chart only exact ones; elsewhere the label is empty.
XAxisLabel xAxisLabel(const QList<DashboardChartPoint>& points, double v, ChartKind kind);

// A curve through the points with the given smoothness that never leaves the band between two
// neighbouring points, so it does not overshoot peaks and troughs.
QPainterPath smoothLine(const QList<QPointF>& points, double smoothness);

// A value as a tooltip shows it: whole numbers without decimals, others with up to two.
QString formatTooltipValue(double value);

} // namespace chart_scale
