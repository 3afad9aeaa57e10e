/*
 * Reads chart metadata, keeping only the datasource text and rejecting a count member that holds a
 * non-integer.
 */
#include "core/dashboard_chart_metadata.h"

#include "core/app_error.h"

DashboardChartMetadata DashboardChartMetadata::fromJson(const Json& object) {
    json::requireObject(object);
    for (const char* key : {"total_records", "filtered_records", "data_points"}) {
        const auto it = object.find(key);
        // Missing or null counts pass; a count of 3.5 gives "must be an integer, not number".
        if (it != object.end() && !it->is_null() && !it->is_number_integer())
            throw DataError(QStringLiteral("TypeError: \"%1\" must be an integer, not %2")
                                .arg(QLatin1String(key), QLatin1String(it->type_name())));
    }
    return {json::memberTextForm(object, "datasource")};
}
