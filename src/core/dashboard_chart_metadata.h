#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

// Where a chart tile was drawn from.
struct DashboardChartMetadata {
    std::optional<QString> datasource;

    // Fails (DataError) when "total_records", "filtered_records" or "data_points" is present
    // and not an integer.
    static DashboardChartMetadata fromJson(const Json& object);

    bool operator==(const DashboardChartMetadata&) const = default;
};
