/*
 * Builds DashboardChartTile values from three JSON shapes: a chart object, a dashboard graph entry
 * that nests its tile under "tile" with metadata beside it, and a chart event holding one tile or
 * a list. Text members are read leniently through their text form. A wrongly typed data, metadata
 * or tile member fails the read with DataError. Non-object elements of point and chart lists are
 * skipped rather than rejected.
 */
#include "core/dashboard_chart_tile.h"

#include "core/app_error.h"

namespace {

// The member when it is present and not null.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    // Treating null like a missing member lets every reader below fall back the same way for both.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
    throw DataError(
        QStringLiteral("TypeError: \"%1\" must be %2, not %3")
            .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(value.type_name())));
}

// An object member; missing gives an empty object, any other type fails.
Json objectMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        wrongType(key, "an object", *value);
    return *value;
}

QString textOrEmpty(const Json& object, const char* key) {
    return json::memberTextForm(object, key).value_or(QString());
}

QList<DashboardChartPoint> readPoints(const Json& chart) {
    QList<DashboardChartPoint> points;
    const Json* data = member(chart, "data");
    if (!data)
        return points;
    if (!data->is_array())
        wrongType("data", "a list", *data);
    // Non-object points are dropped: [1, {"x":"a","y":2}] yields one point.
    for (const Json& element : *data) {
        if (element.is_object())
            points.append(DashboardChartPoint::fromJson(element));
    }
    return points;
}

} // namespace

DashboardChartTile DashboardChartTile::fromJson(const Json& chart) {
    json::requireObject(chart);
    DashboardChartTile tile;
    tile.graphType = dashboardGraphTypeFromString(json::memberTextForm(chart, "graph_type"));
    tile.title = textOrEmpty(chart, "title");
    tile.xLabel = textOrEmpty(chart, "x_label");
    tile.yLabel = textOrEmpty(chart, "y_label");
    tile.points = readPoints(chart);
    tile.metadata = DashboardChartMetadata::fromJson(objectMember(chart, "metadata"));
    return tile;
}

DashboardChartTile DashboardChartTile::fromDashboardGraph(const Json& entry) {
    json::requireObject(entry);
    const Json t = objectMember(entry, "tile");
    const Json* labels = member(t, "labels");
    // labels.x and labels.y come first; when labels is missing or not an object, or lacks the
    // axis, x_label or y_label of the tile is used.
    auto label = [&](const char* axis, const char* fallbackKey) {
        if (labels && labels->is_object()) {
            if (auto text = json::memberTextForm(*labels, axis))
                return *text;
        }
        return textOrEmpty(t, fallbackKey);
    };
    DashboardChartTile tile;
    tile.id = json::memberTextForm(entry, "id");
    tile.graphType = dashboardGraphTypeFromString(json::memberTextForm(t, "graph_type"));
    tile.title = textOrEmpty(t, "title");
    tile.xLabel = label("x", "x_label");
    tile.yLabel = label("y", "y_label");
    tile.points = readPoints(t);
    // The metadata comes from the entry beside the tile, not from inside it.
    tile.metadata = DashboardChartMetadata::fromJson(objectMember(entry, "metadata"));
    return tile;
}

QList<DashboardChartTile> jsonChartsToGraph(const Json& event) {
    json::requireObject(event);
    QList<DashboardChartTile> charts;
    const Json single = objectMember(event, "tile");
    if (!single.empty()) {
        const Json* metadata = member(single, "metadata");
        const Json* count =
            metadata && metadata->is_object() ? member(*metadata, "data_points") : nullptr;
        // A single tile counts only when metadata.data_points is a number above 1; a count of 1 or
        // a missing count drops it, while 2 keeps it.
        if (count && count->is_number() && count->get<double>() > 1)
            charts.append(DashboardChartTile::fromJson(single));
    }
    const Json* tiles = member(event, "tiles");
    // tiles wins over charts whenever it is present and not null, even when it is not a list, in
    // which case neither is read.
    const Json* list = tiles ? tiles : member(event, "charts");
    if (list && list->is_array()) {
        for (const Json& chart : *list) {
            if (chart.is_object())
                charts.append(DashboardChartTile::fromJson(chart));
        }
    }
    return charts;
}
