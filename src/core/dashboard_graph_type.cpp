/*
 * Maps the service's chart type text onto DashboardGraphType; a missing text, or one that is not
 * one of the three names, gives unknown.
 */
#include "core/dashboard_graph_type.h"

DashboardGraphType dashboardGraphTypeFromString(const std::optional<QString>& text) {
    if (!text)
        return DashboardGraphType::unknown;
    // Lowering once lets "BAR" or "Pie" match the lower-case names.
    const QString lower = text->toLower();
    if (lower == u"bar")
        return DashboardGraphType::bar;
    if (lower == u"line")
        return DashboardGraphType::line;
    if (lower == u"pie")
        return DashboardGraphType::pie;
    return DashboardGraphType::unknown;
}
