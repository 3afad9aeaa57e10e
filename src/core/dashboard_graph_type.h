#pragma once

#include <QString>

#include <optional>

// How a chart tile is drawn.
enum class DashboardGraphType { bar, line, pie, unknown };

// "bar", "line" or "pie" in any letter case; anything else, or no text, is unknown.
DashboardGraphType dashboardGraphTypeFromString(const std::optional<QString>& text);
