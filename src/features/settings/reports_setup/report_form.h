#pragma once

#include "core/json.h"
#include "features/settings/reports_setup/report_rules.h"

#include <QHash>
#include <QString>

#include <optional>

// What was loaded for one "dynamic_multi_select" filter of the chosen tool.
struct DynamicFilter {
    Json options = Json::array();
    bool loading = false;
    // Shown in the filter's control in place of its search field.
    std::optional<QString> error;
};

// The choices of the report form. Each rests on the ones made before it, and one rule says
// what a new choice leaves standing: clearAfter. Service objects (boards, sprints, tenants,
// tools) stay as the service gave them.
struct ReportForm {
    // The choices: the source, then for Jira a board and its sprint, then the tool; the
    // tenant rests on the source alone, and of the tool only what was loaded for a tenant rests
    // on it. The frequency and the loaded options rest on every one of them.
    enum class Step { source, board, sprint, tool, tenant };

    std::optional<QString> source;
    Json boards = Json::array(); // of the source "atlassian"
    std::optional<Json> board;
    Json sprints = Json::array(); // of the chosen board
    std::optional<Json> sprint;
    Json tenants = Json::array(); // the chosen source's connected tenants
    std::optional<Json> tenant;
    Json tools = Json::array(); // the chosen source's tools
    std::optional<Json> tool;
    // By filter key: a text for "single_select", a list of texts for the other two kinds; while
    // a row is edited, its other parameters too.
    Json filterValues = Json::object();
    QHash<QString, DynamicFilter> dynamic; // by filter key
    std::optional<qint64> frequency;
    // The report tool row the form edits, if any.
    std::optional<Json> editingRow;

    // Drops what rests on the choice just made at the step; the choice itself is the
    // caller's. A source drops everything but the row being edited.
    void clearAfter(Step step);
    // Everything, the row being edited included.
    void clear();
    // The source's tools and tenants from the catalogue; none of them chosen.
    void takeSourceLists(const report_rules::AvailableTools& catalogue);
    // The chosen tool's filters at their starting values (nothing changes for a tool without
    // filters).
    void startFilters();

    // Counts up whenever the dynamic filters' loads are dropped: a load begun before belongs to
    // an earlier choice, and its answer is not taken.
    quint64 dynamicGeneration() const { return m_dynamicGeneration; }

private:
    void dropDynamicLoads();

    quint64 m_dynamicGeneration = 0;
};
