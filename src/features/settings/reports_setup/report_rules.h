#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The pure rules of the report setup screen: how the service's answers are read, how tools,
// boards and filters are labelled, and how a tool entry and a row's filter summary are built.
// Service objects stay JSON objects throughout.
namespace report_rules {

// The three filter kinds; an option of any other type (or one that is not an object) is ignored.
enum class FilterKind { singleSelect, multiSelect, dynamicMultiSelect };
std::optional<FilterKind> kindOf(const Json& option);

// The tool's "filter_options" when it is an object, else nothing.
const Json* filterOptionsOf(const Json& tool);
// The filter's "label" as text, else its key.
QString filterLabel(const QString& key, const Json& option);

// The entries of a list that are objects (copied); anything else gives an empty list.
Json objectEntries(const Json& list);

// The answers of the loads, read as the screen needs them.
struct AvailableTools {
    Json tools = Json::array();
    Json tenantsBySource = Json::object(); // source key to a list of tenant objects
    Json frequencyChoices = Json::array();
};
AvailableTools readAvailableTools(const Json& answer);
// "reports", else "data"; anything else gives an empty list.
Json readReports(const std::optional<Json>& answer);
// "boards", else "available_boards"; anything else gives an empty list.
Json readBoards(const Json& answer);
// The first member's value when it is a list (its object entries), else no options.
Json readDynamicOptions(const Json& answer);

// "Tool" when the tool has neither "tool_display" nor "tool_name".
QString toolDisplayName(const Json& tool);
// "name", "board_name", "display", the id, else "Board".
QString boardDisplayName(const Json& board);

// The filter values a freshly chosen tool starts with; nothing when the tool has no filters.
std::optional<Json> initialFilterValues(const Json& tool);
// A filter value as a list of texts (an empty list when it is not a list).
QStringList textList(const Json* value);

// The entry sent for the chosen tool; parameters hold the board, the sprint, then every filter
// value that is present and not an empty list.
Json buildToolEntry(const Json& tool, const std::optional<Json>& tenant,
                    const std::optional<Json>& board, const std::optional<Json>& sprint,
                    const Json& filterValues);

// One row per tool of every report, carrying the report's id, frequency and label.
QList<Json> reportRows(const Json& reports);
// Where those rows come from, in their order: the report's index and the tool's index in its
// "tools" (the entries that are objects only).
struct RowPlace {
    qsizetype report;
    qsizetype tool;
};
QList<RowPlace> reportRowPlaces(const Json& reports);
// The row of one report's tool entry.
Json reportRow(const Json& report, const Json& entry);

// The row's filters in one line, e.g. "Status: Open, Done | 3 assignees selected".
QString filterSummary(const Json& row, const Json& availableTools);

// An integer member, else nothing.
std::optional<qint64> integerMember(const Json& object, const char* key);
// The text form of a member that is present, else the fallback.
QString textOr(const Json& object, const char* key, const QString& fallback);

} // namespace report_rules
