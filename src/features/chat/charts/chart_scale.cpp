#include "features/chat/charts/chart_scale.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart_scale {

double slotWidth(double availableWidth, int pointCount) {
    if (pointCount <= 0)
        return 48;
    return std::max(8.0, (availableWidth - kLeftReserved) / pointCount - 4);
}

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// hi - lo times a factor; for ranges wider than the doubles reach, the factor is applied first.
double scaledSpan(double lo, double hi, double factor) {
    const double span = hi - lo;
    return std::isfinite(span) ? span * factor : hi * factor - lo * factor;
}

} // namespace

ValueRange valueRange(const QList<DashboardChartPoint>& points) {
    std::optional<double> lo;
    std::optional<double> hi;
    for (const DashboardChartPoint& point : points) {
        if (!std::isfinite(point.y))
            continue;
        lo = lo ? std::min(*lo, point.y) : point.y;
        hi = hi ? std::max(*hi, point.y) : point.y;
    }
    ValueRange range{lo.value_or(0), hi.value_or(1)};
    const double margin = range.hi != range.lo ? scaledSpan(range.lo, range.hi, 0.1)
                          : range.lo == 0      ? 0.2
                                               : 0.2 * std::abs(range.lo);
    // Widened past the largest double, an end would be infinite and the axis undrawable.
    range.lo = std::max(range.lo - margin, -kLargest);
    range.hi = std::min(range.hi + margin, kLargest);
    return range;
}

double _computeYInterval(double lo, double hi) {
    if (!(hi - lo > 10))
        return 1;
    const double fifth = scaledSpan(lo, hi, 0.2);
    const double p = std::pow(10.0, std::floor(std::log10(fifth)));
    const double q = fifth / p;
    if (q <= 1.5)
        return p;
    if (q <= 3)
        return 2 * p;
    if (q <= 7)
        return 5 * p;
    return 10 * p;
}

QList<double> yAxisTicks(const ValueRange& range, double step) {
    QList<double> ticks;
    if (!(step > 0) || !(range.hi >= range.lo))
        return ticks;
    // Whole multiples of the step, counted so rounding errors cannot drift the labels. Where
    // the values are too large for the step to change them, neighbours coincide: one is kept.
    const double first = std::ceil(range.lo / step - 1e-9);
    const double last = std::floor(range.hi / step + 1e-9);
    for (double i = 0; first + i <= last && ticks.size() < 1000; ++i) {
        const double tick = (first + i) * step;
        if (!std::isfinite(tick) || (!ticks.isEmpty() && tick <= ticks.last()))
            continue;
        ticks.append(tick);
    }
    return ticks;
}

double positionInRange(const ValueRange& range, double value) {
    // In halves, so that neither distance overflows on an axis as wide as the doubles reach.
    const double span = range.hi / 2 - range.lo / 2;
    if (!(span > 0))
        return 0.5;
    return (value / 2 - range.lo / 2) / span;
}

namespace {

// Past 15 digits a double holds no exact whole number any more: larger ones are written with
// an exponent ("1.5e+21"), which also keeps them clear of any integer's limits.
QString wholeNumber(double value) {
    const double whole = std::round(value);
    if (std::abs(whole) < 1e15)
        return QString::number(qint64(whole));
    return QString::number(whole, 'g', 3);
}

QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

} // namespace

QString _formatYAxisLabel(double value) {
    if (std::abs(value) >= 1e6) {
        const double millions = value / 1e6;
        QString text = std::abs(millions) >= 10 ? wholeNumber(millions) : oneDecimal(millions);
        if (text.endsWith(QLatin1String(".0")))
            text.chop(2);
        return text + QLatin1Char('m');
    }
    if (std::abs(value) >= 1e3)
        return wholeNumber(value / 1e3) + QLatin1Char('k');
    if (std::abs(value - std::round(value)) <= 1e-9)
        return wholeNumber(value);
    return oneDecimal(value);
}

bool _looksLikeIsoDate(const QString& text) {
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return false;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool _isXValueDate(const QList<DashboardChartPoint>& points, int index) {
    return index >= 0 && index < points.size() && _looksLikeIsoDate(points[index].x);
}

QString _formatXAxisLabel(const QList<DashboardChartPoint>& points, int index) {
    if (index < 0 || index >= points.size())
        return {};
    const QString& x = points[index].x;
    if (points.size() > 7 && _looksLikeIsoDate(x))
        return QString::number(QDate::fromString(x, QStringLiteral("yyyy-MM-dd")).day());
    return x;
}

XAxisLabel xAxisLabel(const QList<DashboardChartPoint>& points, double v, ChartKind kind) {
    std::optional<int> index;
    if (kind == ChartKind::line) {
        const double nearest = std::round(v);
        if (std::abs(v - nearest) <= 0.000001)
            index = int(nearest);
    } else if (v == std::floor(v)) {
        index = int(v);
    }
    XAxisLabel label;
    if (!index || *index < 0 || *index >= points.size())
        return label;
    const QString& x = points[*index].x;
    label.text = _formatXAxisLabel(points, *index);
    label.isDate = _isXValueDate(points, *index);
    if ((label.isDate && label.text != x) || (!label.isDate && x.size() > 10))
        label.tooltip = x;
    if (label.isDate) {
        label.rotation = kind == ChartKind::line ? -45 : 45;
        label.offsetBelowAxis = 15;
        label.maxLines = 2;
        label.wraps = false;
    }
    return label;
}

QPainterPath smoothLine(const QList<QPointF>& points, double smoothness) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    const qsizetype n = points.size();
    // The tangent at each point follows its neighbours, as in a Catmull-Rom curve.
    auto tangent = [&](qsizetype i) {
        const QPointF& before = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF& after = points[std::min<qsizetype>(i + 1, n - 1)];
        return (after - before) * smoothness;
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF& from = points[i];
        const QPointF& to = points[i + 1];
        QPointF c1 = from + tangent(i);
        QPointF c2 = to - tangent(i + 1);
        // A Bezier curve stays inside the hull of its control points: keeping them within the
        // segment's band keeps the curve there too (flat at peaks and troughs).
        const double low = std::min(from.y(), to.y());
        const double high = std::max(from.y(), to.y());
        c1.setY(std::clamp(c1.y(), low, high));
        c2.setY(std::clamp(c2.y(), low, high));
        c1.setX(std::clamp(c1.x(), std::min(from.x(), to.x()), std::max(from.x(), to.x())));
        c2.setX(std::clamp(c2.x(), std::min(from.x(), to.x()), std::max(from.x(), to.x())));
        path.cubicTo(c1, c2, to);
    }
    return path;
}

QString formatTooltipValue(double value) {
    if (std::abs(value - std::round(value)) <= 1e-9)
        return wholeNumber(value);
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace chart_scale
