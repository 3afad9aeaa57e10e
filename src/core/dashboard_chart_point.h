#pragma once

#include "core/json.h"

#include <QString>

// One value of a chart tile.
struct DashboardChartPoint {
    QString x; // a category or a date
    double y = 0;

    // "x" as text (empty when missing); "y" as a finite number, 0 when it is not one.
    static DashboardChartPoint fromJson(const Json& object);

    bool operator==(const DashboardChartPoint&) const = default;
};
