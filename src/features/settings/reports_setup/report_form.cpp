/*
 * Keeps the report form's choices consistent with one another. clearAfter uses fallthrough to drop
 * everything that rests on the step just chosen, and every call to it also drops the dynamic
 * filter loads and the frequency. takeSourceLists and startFilters fill in lists and starting
 * values once the caller has set the source or the tool.
 */
#include "features/settings/reports_setup/report_form.h"

using namespace report_rules;

void ReportForm::clearAfter(Step step) {
    // Each case falls through to the later ones: a board clears the sprints, the sprint, the tool
    // and the filter values. The tenant case touches only dynamic filter values.
    switch (step) {
    case Step::source:
        boards = Json::array();
        board.reset();
        tenants = Json::array();
        tenant.reset();
        tools = Json::array();
        [[fallthrough]];
    case Step::board:
        sprints = Json::array();
        sprint.reset();
        [[fallthrough]];
    case Step::sprint:
        tool.reset();
        [[fallthrough]];
    case Step::tool:
        filterValues = Json::object();
        break;
    case Step::tenant:
        // A dynamic filter chooses among the options loaded for the tenant: the tool's select
        // filters stay, its dynamic ones start empty.
        if (const Json* options = tool ? filterOptionsOf(*tool) : nullptr) {
            for (const auto& [key, option] : options->items()) {
                if (kindOf(option) == FilterKind::dynamicMultiSelect)
                    filterValues[key] = Json::array();
            }
        }
        break;
    }
    // The generation bump makes answers to loads started before this call be ignored.
    dropDynamicLoads();
    frequency.reset();
}

void ReportForm::clear() {
    clearAfter(Step::source);
    source.reset();
    // clearAfter(Step::source) keeps the source and the edited row, so both are reset here.
    editingRow.reset();
}

void ReportForm::takeSourceLists(const AvailableTools& catalogue) {
    tools = Json::array();
    tenants = Json::array();
    if (source) {
        const Json key = json::toStd(*source);
        for (const Json& entry : catalogue.tools) {
            if (entry.is_object() && entry.value("datasource", Json()) == key)
                tools.push_back(entry);
        }
        if (const auto it = catalogue.tenantsBySource.find(key.get_ref<const std::string&>());
            it != catalogue.tenantsBySource.end())
            tenants = *it;
    }
    tool.reset();
    tenant.reset();
}

void ReportForm::startFilters() {
    if (!tool)
        return;
    if (std::optional<Json> values = initialFilterValues(*tool))
        filterValues = std::move(*values);
}

void ReportForm::dropDynamicLoads() {
    dynamic.clear();
    ++m_dynamicGeneration;
}
