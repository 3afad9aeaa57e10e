// The chart readers and scales: a JSON value read as a "dash" event, a chart object and a
// dashboard entry (or, for a list, as the dashboard's graphs), then every chart read worked out
// as the view draws it: range, step, ticks and their labels, positions, horizontal-axis labels,
// the smoothed line and the tooltips.

#include "core/app_error.h"
#include "core/dashboard_chart_tile.h"
#include "core/json.h"
#include "features/chat/charts/chart_scale.h"
#include "fuzz_support.h"

#include <cmath>
#include <functional>

using namespace chart_scale;

namespace {

// A DataError only means that reader rejects the value: the tiles stay unchanged and the next
// reader still runs on the same input, while any other exception escapes to the fuzzer.
void read(const std::function<QList<DashboardChartTile>()>& reader,
          QList<DashboardChartTile>& tiles) {
    try {
        tiles.append(reader());
    } catch (const DataError&) {
        // Unreadable: the caller drops the event or the entry.
    }
}

void checkAxis(const QList<DashboardChartPoint>& points) {
    const ValueRange range = valueRange(points);
    const QString detail = QStringLiteral("%1 .. %2").arg(range.lo).arg(range.hi);
    fuzz::require(std::isfinite(range.lo) && std::isfinite(range.hi) && range.lo <= range.hi,
                  "value range", detail);
    // The step must be finite and positive; yAxisTicks is then held to at most 1000 ticks, each
    // finite and strictly above the one before.
    const double step = _computeYInterval(range.lo, range.hi);
    fuzz::require(std::isfinite(step) && step > 0, "value-axis step", QString::number(step));
    const QList<double> ticks = yAxisTicks(range, step);
    fuzz::require(ticks.size() <= 1000, "tick count", detail);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        const double tick = ticks[i];
        fuzz::require(std::isfinite(tick) && (i == 0 || tick > ticks[i - 1]), "ticks ascend",
                      detail);
        const QString label = _formatYAxisLabel(tick);
        // A label may be "0" for a tiny negative tick, but otherwise it starts with a minus sign
        // exactly when its tick is below zero, and it holds 1 to 17 characters.
        fuzz::require(!label.isEmpty() && label.size() <= 17 &&
                          label.startsWith(u'-') == (tick < 0 && label != u"0"),
                      "value label", label + QStringLiteral(" for ") + QString::number(tick));
    }
    QList<QPointF> positions;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double at = positionInRange(range, points[i].y);
        fuzz::require(at >= 0 && at <= 1, "point inside the axis", QString::number(points[i].y));
        // Points are laid out as the view draws them, with y flipped into 0..100: a point at 0.25
        // of the range lands at y 75. The tooltip and smoothing calls are only checked for
        // crashes.
        positions.append({double(i), 100 * (1 - at)});
        formatTooltipValue(points[i].y);
    }
    smoothLine(positions, 0.15);
}

void checkLabels(const QList<DashboardChartPoint>& points) {
    // The indices run from one before the first point to one past the last, and labels asked for
    // outside the points must be empty.
    for (int i = -1; i <= int(points.size()); ++i) {
        for (const ChartKind kind : {ChartKind::line, ChartKind::bar}) {
            const XAxisLabel label = xAxisLabel(points, i, kind);
            const bool inside = i >= 0 && i < points.size();
            fuzz::require(inside || label.text.isEmpty(), "label outside the points");
            // An index just off the whole number exercises the rounding of fractional positions.
            xAxisLabel(points, i + 0.0000004, kind);
        }
        _formatXAxisLabel(points, i);
    }
    slotWidth(400, int(points.size()));
}

} // namespace

WEMBRA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json value;
    try {
        // Input that is not JSON ends the run with 0 and counts as no finding.
        value = json::parse(fuzz::text(data, size));
    } catch (const DataError&) {
        return 0;
    }
    QList<DashboardChartTile> tiles;
    // A list is read entry by entry as dashboard graphs; any other value is tried with all three
    // readers, each one on its own.
    if (value.is_array()) {
        for (const Json& entry : value)
            read([&] { return QList{DashboardChartTile::fromDashboardGraph(entry)}; }, tiles);
    } else {
        read([&] { return jsonChartsToGraph(value); }, tiles);
        read([&] { return QList{DashboardChartTile::fromJson(value)}; }, tiles);
        read([&] { return QList{DashboardChartTile::fromDashboardGraph(value)}; }, tiles);
    }
    for (const DashboardChartTile& tile : tiles) {
        checkAxis(tile.points);
        checkLabels(tile.points);
    }
    return 0;
}
