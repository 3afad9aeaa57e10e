#pragma once

#include "core/dashboard_chart_metadata.h"
#include "core/dashboard_chart_point.h"
#include "core/dashboard_graph_type.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

// One chart as the service describes it, in chat answers and on the dashboard. The readers
// raise DataError when a value has a type the service never sends ("data" that is not a list,
// "metadata" that is not an object, counts that are not integers).
struct DashboardChartTile {
    std::optional<QString> id; // the dashboard's graph id; none in chat answers
    DashboardGraphType graphType = DashboardGraphType::unknown;
    QString title;
    QString xLabel;
    QString yLabel;
    QList<DashboardChartPoint> points;
    DashboardChartMetadata metadata;

    // A chart object of a chat answer.
    static DashboardChartTile fromJson(const Json& chart);
    // An entry of the dashboard's "graphs": {"id", "tile", "metadata"}.
    static DashboardChartTile fromDashboardGraph(const Json& entry);

    bool operator==(const DashboardChartTile&) const = default;
};

// The charts of a "dash" event: its "tile" when it has more than one data point, then every
// chart of "tiles" (or of "charts" when there is no "tiles").
QList<DashboardChartTile> jsonChartsToGraph(const Json& event);
