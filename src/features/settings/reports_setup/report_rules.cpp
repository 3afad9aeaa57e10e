/*
 * Reads the service's JSON answers for the report setup screen and derives what the screen shows
 * and sends. A private lookup treats a missing key, a null value and a non-object holder as
 * absent, and every reader builds on it, so a malformed answer gives an empty list or a fallback
 * text. reportRowPlaces and reportRow flatten the reports into one row per object tool entry.
 * filterSummary finds the row's tool among the available tools to label its parameters, and values
 * are compared by their text form throughout.
 */
#include "features/settings/reports_setup/report_rules.h"

namespace report_rules {

namespace {

// A missing key and an explicit null both count as absent; the is_object check keeps find from
// being called on an array or a scalar.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A member that is present but not an array is treated as absent, the same as a missing one.
const Json* listMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

QString textForm(const Json& value) {
    return json::textForm(value);
}

} // namespace

// Only the three exact type names match; a missing or non-string type, or any other name, gives
// nothing, and callers use that to skip the option.
std::optional<FilterKind> kindOf(const Json& option) {
    const Json* type = member(option, "type");
    if (!type || !type->is_string())
        return std::nullopt;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "single_select")
        return FilterKind::singleSelect;
    if (name == "multi_select")
        return FilterKind::multiSelect;
    if (name == "dynamic_multi_select")
        return FilterKind::dynamicMultiSelect;
    return std::nullopt;
}

const Json* filterOptionsOf(const Json& tool) {
    const Json* options = member(tool, "filter_options");
    return options && options->is_object() ? options : nullptr;
}

QString filterLabel(const QString& key, const Json& option) {
    return textOr(option, "label", key);
}

// Order is kept and the objects are copied, e.g. [{a}, 1, null, {b}] gives [{a}, {b}].
Json objectEntries(const Json& list) {
    Json out = Json::array();
    if (!list.is_array())
        return out;
    for (const Json& entry : list) {
        if (entry.is_object())
            out.push_back(entry);
    }
    return out;
}

// Each of the three parts is read on its own, so a missing or malformed one leaves only that part
// at its default. A source whose tenant value is not a list is left out of the map, not mapped to
// an empty list.
AvailableTools readAvailableTools(const Json& answer) {
    AvailableTools read;
    if (const Json* tools = listMember(answer, "available_tools"))
        read.tools = *tools;
    if (const Json* tenants = member(answer, "connected_tenants");
        tenants && tenants->is_object()) {
        for (const auto& [source, list] : tenants->items()) {
            if (list.is_array())
                read.tenantsBySource[source] = objectEntries(list);
        }
    }
    if (const Json* choices = member(answer, "frequency_choices"))
        read.frequencyChoices = objectEntries(*choices);
    return read;
}

// No answer at all reads as no reports. A "reports" that is present but not a list does not fall
// back to "data"; only a missing or null one does.
Json readReports(const std::optional<Json>& answer) {
    if (!answer)
        return Json::array();
    const Json* list = member(*answer, "reports");
    if (!list)
        list = member(*answer, "data");
    return list && list->is_array() ? *list : Json::array();
}

// As with the reports, a present but non-list "boards" gives an empty list without trying
// "available_boards".
Json readBoards(const Json& answer) {
    const Json* list = member(answer, "boards");
    if (!list)
        list = member(answer, "available_boards");
    return list && list->is_array() ? *list : Json::array();
}

// Takes the first member in the object's own iteration order, whatever its key; an empty object,
// or anything that is not an object, gives no options.
Json readDynamicOptions(const Json& answer) {
    if (!answer.is_object() || answer.empty())
        return Json::array();
    return objectEntries(answer.begin().value());
}

QString toolDisplayName(const Json& tool) {
    return textOr(tool, "tool_display", textOr(tool, "tool_name", QStringLiteral("Tool")));
}

QString boardDisplayName(const Json& board) {
    // The keys are tried in order and the first present, non-null one wins, even when its text is
    // empty.
    for (const char* key : {"name", "board_name", "display", "id"}) {
        if (const Json* value = member(board, key))
            return textForm(*value);
    }
    return QStringLiteral("Board");
}

// Single-selects start at their default's text, and only when that text is non-empty;
// multi-selects and dynamic selects start as empty lists; options of unknown kind get no entry. A
// tool whose filter_options is an object with no members gives an empty object, not nothing.
std::optional<Json> initialFilterValues(const Json& tool) {
    const Json* options = filterOptionsOf(tool);
    if (!options)
        return std::nullopt;
    Json values = Json::object();
    for (const auto& [key, option] : options->items()) {
        const std::optional<FilterKind> kind = kindOf(option);
        if (kind == FilterKind::singleSelect) {
            // A choice's value is compared as text, so the default is kept as text too.
            if (const Json* fallback = member(option, "default");
                fallback && !textForm(*fallback).isEmpty())
                values[key] = json::toStd(textForm(*fallback));
        } else if (kind) {
            values[key] = Json::array();
        }
    }
    return values;
}

QStringList textList(const Json* value) {
    QStringList texts;
    if (value && value->is_array()) {
        for (const Json& entry : *value)
            texts.append(textForm(entry));
    }
    return texts;
}

// Board and sprint go in first and the filter values after them, so a filter keyed board_id or
// sprint_id would overwrite them. Null values and empty lists are left out, so an untouched
// multi-select sends nothing.
Json buildToolEntry(const Json& tool, const std::optional<Json>& tenant,
                    const std::optional<Json>& board, const std::optional<Json>& sprint,
                    const Json& filterValues) {
    Json parameters = Json::object();
    if (board)
        parameters["board_id"] = json::toStd(textOr(*board, "id", QStringLiteral("null")));
    if (sprint)
        parameters["sprint_id"] = json::toStd(textOr(*sprint, "id", QStringLiteral("null")));
    for (const auto& [key, value] : filterValues.items()) {
        if (value.is_null() || (value.is_array() && value.empty()))
            continue;
        parameters[key] = value;
    }
    // datasource and tool_name are copied as they stand, null when the tool lacks them; tenant_id
    // is added only when a tenant was chosen.
    Json entry = {{"datasource", tool.value("datasource", Json())},
                  {"tool_name", tool.value("tool_name", Json())},
                  {"parameters", parameters}};
    if (tenant)
        entry["tenant_id"] = tenant->value("tenant_id", Json());
    return entry;
}

// The indices count every entry of the reports and of each report's tools, so skipped entries
// leave gaps: a report whose tools are [{x}, 5, {y}] gives places with tool 0 and tool 2.
QList<RowPlace> reportRowPlaces(const Json& reports) {
    QList<RowPlace> places;
    if (!reports.is_array())
        return places;
    for (qsizetype r = 0; r < qsizetype(reports.size()); ++r) {
        const Json* tools = listMember(reports[size_t(r)], "tools");
        if (!tools)
            continue;
        for (qsizetype t = 0; t < qsizetype(tools->size()); ++t) {
            if ((*tools)[size_t(t)].is_object())
                places.append({r, t});
        }
    }
    return places;
}

// Starts from the tool entry and adds the report's fields under underscore keys beside the entry's
// own. An id the entry carried is erased when the report has none, so the row's id is the report's
// or absent. A missing frequency becomes 0 and a missing label "-".
Json reportRow(const Json& report, const Json& entry) {
    Json row = entry;
    if (const Json* id = member(report, "id"))
        row["id"] = *id;
    else
        row.erase("id");
    const Json* frequency = member(report, "frequency");
    row["_frequency"] = frequency ? *frequency : Json(0);
    row["_frequency_label"] = json::toStd(textOr(report, "frequency_label", "-"));
    return row;
}

QList<Json> reportRows(const Json& reports) {
    QList<Json> rows;
    for (const RowPlace& place : reportRowPlaces(reports)) {
        const Json& report = reports[size_t(place.report)];
        // at("tools") has a list to index here, as reportRowPlaces yields places only for reports
        // whose tools member is a list.
        rows.append(reportRow(report, report.at("tools")[size_t(place.tool)]));
    }
    return rows;
}

// The first available tool with the same datasource and tool_name supplies labels and kinds. Board
// and sprint ids are never shown, and every parameter is skipped when no tool matches, as is any
// parameter without an object option, so a row of only such parameters reads "No filters".
QString filterSummary(const Json& row, const Json& availableTools) {
    const Json* parameters = member(row, "parameters");
    if (!parameters || !parameters->is_object() || parameters->empty())
        return QStringLiteral("No filters");
    const Json* options = nullptr;
    if (availableTools.is_array()) {
        for (const Json& tool : availableTools) {
            if (tool.is_object() &&
                tool.value("datasource", Json()) == row.value("datasource", Json()) &&
                tool.value("tool_name", Json()) == row.value("tool_name", Json())) {
                options = filterOptionsOf(tool);
                break;
            }
        }
    }
    QStringList parts;
    for (const auto& [key, value] : parameters->items()) {
        if (key == "board_id" || key == "sprint_id" || !options)
            continue;
        const auto it = options->find(key);
        if (it == options->end() || !it->is_object())
            continue;
        const QString label = filterLabel(json::toQString(key), *it);
        const std::optional<FilterKind> kind = kindOf(*it);
        // Only the count is shown for a dynamic filter: three chosen values of a filter labelled
        // "Assignees" read "3 assignees selected", and none chosen is left out.
        if (kind == FilterKind::dynamicMultiSelect) {
            const qsizetype count = value.is_array() ? qsizetype(value.size()) : 0;
            if (count >= 1)
                parts.append(QString::number(count) + u' ' + label.toLower() +
                             QStringLiteral(" selected"));
        } else if (kind) {
            // A single value is wrapped in a one-element list so both select kinds share the loop;
            // each value shows the label of the choice whose value matches it as text, else its
            // own text.
            const Json values = value.is_array() ? value : Json::array({value});
            QStringList shown;
            for (const Json& chosen : values) {
                QString text = textForm(chosen);
                if (const Json* choices = listMember(*it, "choices")) {
                    for (const Json& choice : *choices) {
                        const Json* choiceValue = member(choice, "value");
                        if (choiceValue && textForm(*choiceValue) == textForm(chosen)) {
                            text = textOr(choice, "label", text);
                            break;
                        }
                    }
                }
                shown.append(text);
            }
            parts.append(label + QStringLiteral(": ") + shown.join(QStringLiteral(", ")));
        }
    }
    return parts.isEmpty() ? QStringLiteral("No filters") : parts.join(QStringLiteral(" | "));
}

// Only an integer JSON number counts; a float or a numeric string gives nothing.
std::optional<qint64> integerMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<qint64>();
}

// A present member comes back as text even when it is an object or a list; only missing and null
// members take the fallback.
QString textOr(const Json& object, const char* key, const QString& fallback) {
    const Json* value = member(object, key);
    return value ? textForm(*value) : fallback;
}

} // namespace report_rules
