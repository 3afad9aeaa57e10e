/*
 * Serves the demo firm's scheduled reports from memory. Each report is keyed by frequency and
 * holds a list of tools; the JSON tables supply the tools, filter lookups and starting reports. A
 * Reports object is shared by every handler registered in one call of addDemoReportRoutes, so
 * adding, editing and removing tools change what my-reports lists next. Tenant names and the
 * connected Xero tenants come from DemoSourceState at request time. Routes only require an
 * authenticated account.
 */
#include "local_service/demo_reports.h"

#include "core/json.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_source_state.h"
#include "support/fake_service.h"

#include <QUrlQuery>

#include <memory>

namespace {

const QString kReports = QStringLiteral("/api/v1/account/reports/");
// Ids 1 to 99 each get their own PUT and DELETE paths. A report given a higher id by nextId has no
// route to edit or remove it.
constexpr int kMostReportIds = 99; // the paths with an id are registered up front

// clang-format off
const char* const kTools = R"json([
 {"datasource":"atlassian","tool_name":"jira_sprint_summary","tool_display":"Sprint summary",
  "filter_options":{
   "status":{"type":"multi_select","label":"Status","choices":[
     {"value":"todo","label":"To Do"},{"value":"in_progress","label":"In Progress"},
     {"value":"review","label":"In Review"},{"value":"done","label":"Done"}]},
   "priority":{"type":"single_select","label":"Priority","default":"all","choices":[
     {"value":"all","label":"All priorities"},{"value":"high","label":"High and above"},
     {"value":"medium","label":"Medium and above"}]},
   "assignees":{"type":"dynamic_multi_select","label":"Assignees",
     "endpoint":"/api/v1/account/reports/filters/jira-assignees/"}}},
 {"datasource":"atlassian","tool_name":"jira_open_issues","tool_display":"Open issues",
  "filter_options":{
   "issue_type":{"type":"multi_select","label":"Issue type","choices":[
     {"value":"bug","label":"Bug"},{"value":"story","label":"Story"},{"value":"task","label":"Task"}]}}},
 {"datasource":"xero","tool_name":"xero_overdue_invoices","tool_display":"Overdue invoices",
  "filter_options":{
   "min_days_overdue":{"type":"single_select","label":"Overdue by","default":"30","choices":[
     {"value":"7","label":"7 days or more"},{"value":"30","label":"30 days or more"},
     {"value":"60","label":"60 days or more"}]},
   "contacts":{"type":"dynamic_multi_select","label":"Contacts",
     "endpoint":"/api/v1/account/reports/filters/xero-contacts/?active=true"}}},
 {"datasource":"xero","tool_name":"xero_cash_summary","tool_display":"Cash summary"},
 {"datasource":"hubspot","tool_name":"hubspot_deal_pipeline","tool_display":"Deal pipeline",
  "filter_options":{
   "stage":{"type":"multi_select","label":"Stage","choices":[
     {"value":"qualified","label":"Qualified"},{"value":"proposal","label":"Proposal sent"},
     {"value":"won","label":"Closed won"},{"value":"lost","label":"Closed lost"}]}}}
])json";
// The third board carries "board_name" and neither "name" nor "sprints", unlike the first two.
const char* const kBoards = R"json({"boards":[
 {"id":12,"name":"Workshop floor","sprints":[{"id":301,"name":"Sprint 14"},{"id":302,"name":"Sprint 15"}]},
 {"id":15,"name":"Website relaunch","sprints":[{"id":410,"name":"Launch sprint"}]},
 {"id":18,"board_name":"Support desk"}]})json";
const char* const kAssignees = R"json({"assignees":[
 {"id":"557058:lena","name":"Lena Marsh"},{"id":"557058:omar","name":"Omar Reyes"},
 {"id":"557058:ines","name":"Ines Duarte"},{"id":"557058:kofi","name":"Kofi Mensah"}]})json";
// Keyed by tenant id, which the xero-contacts filter takes as its tenant_id query value.
const char* const kContacts = R"json({
 "2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f":[{"id":"c-101","name":"Kauri Timber Supplies"},
   {"id":"c-102","name":"Bayview Builders"},{"id":"c-103","name":"Ponsonby Kitchens"}],
 "7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d":[{"id":"c-201","name":"Coastal Cabinetry Pty"},
   {"id":"c-202","name":"Fremantle Fitouts"}]})json";
const char* const kReportsAtStart = R"json([
 {"id":1,"frequency":1,"frequency_label":"Daily","last_sent":"2026-12-15T07:00:00Z","tools":[
  {"datasource":"xero","datasource_display":"Xero","tool_name":"xero_overdue_invoices",
   "tool_display":"Overdue invoices","tenant_id":"2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f",
   "tenant_name":"Harbour Joinery (NZ)",
   "parameters":{"min_days_overdue":"30","contacts":["c-101","c-102"]}}]},
 {"id":2,"frequency":3,"frequency_label":"Monthly","last_sent":"2026-12-01T07:00:00Z","tools":[
  {"datasource":"hubspot","datasource_display":"HubSpot","tool_name":"hubspot_deal_pipeline",
   "tool_display":"Deal pipeline","parameters":{"stage":["proposal","won"]}},
  {"datasource":"xero","datasource_display":"Xero","tool_name":"xero_cash_summary",
   "tool_display":"Cash summary","tenant_id":"7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d",
   "tenant_name":"Harbour Joinery (AU)","parameters":{}}]}
])json";
// clang-format on

const Json& frequencyChoices() {
    static const Json choices = Json::parse(
        R"([{"value":1,"label":"Daily"},{"value":2,"label":"Weekly"},{"value":3,"label":"Monthly"}])");
    return choices;
}

const Json& tools() {
    static const Json list = Json::parse(kTools);
    return list;
}

// Each frequency has at most one report, because config requests go through forFrequency, which
// reuses an existing one. The pointers and references handed out point into list and become stale
// when it grows or shrinks.
struct Reports {
    Json list = Json::parse(kReportsAtStart);
    // The seeded reports use ids 1 and 2.
    int nextId = 3;

    Json* withId(qint64 id) {
        for (Json& report : list) {
            if (report.at("id").get<qint64>() == id)
                return &report;
        }
        return nullptr;
    }
    Json* withFrequency(qint64 frequency) {
        for (Json& report : list) {
            if (report.at("frequency").get<qint64>() == frequency)
                return &report;
        }
        return nullptr;
    }
    // Creates a report when none has this frequency, labelling it from frequencyChoices or
    // "Report" for an unlisted value. For example, frequency 2 yields id 3, "Weekly", with no
    // last_sent and no tools.
    Json& forFrequency(qint64 frequency) {
        if (Json* report = withFrequency(frequency))
            return *report;
        Json label = "Report";
        for (const Json& choice : frequencyChoices()) {
            if (choice.at("value").get<qint64>() == frequency)
                label = choice.at("label");
        }
        list.push_back({{"id", nextId++},
                        {"frequency", frequency},
                        {"frequency_label", label},
                        {"last_sent", nullptr},
                        {"tools", Json::array()}});
        return list.back();
    }
    // Keeps the rule that a stored report has at least one tool, so removing a report's last tool
    // removes the report.
    void dropEmpty() {
        for (auto it = list.begin(); it != list.end();) {
            if (it->at("tools").empty())
                it = list.erase(it);
            else
                ++it;
        }
    }
};

ScriptedResponse answer(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

ScriptedResponse message(int status, const char* text) {
    return answer(status, {{"server_message", text}});
}

// Tenant and parameters are ignored, so the same tool for two Xero tenants counts as one tool on a
// report. A missing key compares as null.
bool sameTool(const Json& a, const Json& b) {
    return a.value("datasource", Json()) == b.value("datasource", Json()) &&
           a.value("tool_name", Json()) == b.value("tool_name", Json());
}

Json::iterator findTool(Json& report, const Json& tool) {
    Json& list = report.at("tools");
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (sameTool(*it, tool))
            return it;
    }
    return list.end();
}

// A tool entry as the service keeps it: with the labels of its source, tool and tenant.
std::optional<Json> described(const Json& sent, const Json& tenants) {
    if (!sent.is_object())
        return std::nullopt;
    for (const Json& tool : tools()) {
        if (!sameTool(tool, sent))
            continue;
        static const Json sourceNames = {
            {"atlassian", "Jira"}, {"xero", "Xero"}, {"hubspot", "HubSpot"}};
        Json entry = {
            {"datasource", tool.at("datasource")},
            {"datasource_display", sourceNames.at(tool.at("datasource").get<std::string>())},
            {"tool_name", tool.at("tool_name")},
            {"tool_display", tool.at("tool_display")}};
        if (sent.contains("tenant_id")) {
            entry["tenant_id"] = sent.at("tenant_id");
            for (const Json& tenant : tenants) {
                if (tenant.value("tenant_id", Json()) == sent.at("tenant_id"))
                    entry["tenant_name"] = tenant.at("tenant_name");
            }
        }
        entry["parameters"] = sent.value("parameters", Json::object());
        return entry;
    }
    return std::nullopt;
}

// Malformed JSON and non-object bodies both yield nullopt, so callers answer with their own error.
std::optional<Json> bodyOf(const RecordedRequest& request) {
    try {
        const Json body = Json::parse(request.body.toStdString());
        if (body.is_object())
            return body;
    } catch (const Json::exception&) {
    }
    return std::nullopt;
}

} // namespace

void addDemoReportRoutes(FakeService& service, const Clock& clock) {
    // Owned by the handlers, so the state lives as long as the registered routes. Each call to
    // this function starts again from kReportsAtStart.
    auto reports = std::make_shared<Reports>();
    DemoSourceState& sources = DemoSourceState::of(service, clock);

    const auto route = [&service, &clock, reports](const QByteArray& method, const QString& path,
                                                   auto handle) {
        service.on(method, path, [&clock, reports, handle](const RecordedRequest& request) {
            if (!accountOf(request, clock))
                return answer(401, {{"detail", "Authentication credentials were not provided."}});
            return handle(*reports, request);
        });
    };

    route("GET", kReports + "my-reports/", [](Reports& r, const RecordedRequest&) {
        return answer(200, {{"reports", r.list}});
    });
    route("GET", kReports + "available-tools/", [&sources](Reports&, const RecordedRequest&) {
        return answer(200, {{"available_tools", tools()},
                            {"connected_tenants", {{"xero", sources.xeroOrganisations()}}},
                            {"frequency_choices", frequencyChoices()}});
    });
    route("GET", kReports + "atlassian/boards-and-sprints/",
          [](Reports&, const RecordedRequest&) { return answer(200, Json::parse(kBoards)); });
    route("GET", kReports + "filters/jira-assignees/",
          [](Reports&, const RecordedRequest&) { return answer(200, Json::parse(kAssignees)); });
    route("GET", kReports + "filters/xero-contacts/", [](Reports&, const RecordedRequest& request) {
        const QString tenant =
            QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("tenant_id");
        const Json contacts = Json::parse(kContacts);
        if (!contacts.contains(json::toStd(tenant)))
            return message(400, "Choose an organisation first.");
        return answer(200, {{"contacts", contacts.at(json::toStd(tenant))}});
    });

    // Every tool is checked before anything changes, so a rejected request adds nothing and
    // creates no report. A tool already on the report of that frequency answers 409. For example,
    // frequency 2 with the deal pipeline tool creates report 3 and adds it there.
    route("POST", kReports + "config/", [&sources](Reports& r, const RecordedRequest& request) {
        const std::optional<Json> body = bodyOf(request);
        if (!body || !body->value("frequency", Json()).is_number_integer() ||
            !body->value("tools", Json()).is_array())
            return message(400, "A frequency and a list of tools are required.");
        const qint64 frequency = body->at("frequency").get<qint64>();
        for (const Json& tool : body->at("tools")) {
            if (r.withFrequency(frequency) && findTool(*r.withFrequency(frequency), tool) !=
                                                  r.withFrequency(frequency)->at("tools").end())
                return message(409, "This tool is already on the report.");
            if (!described(tool, sources.xeroOrganisations()))
                return message(400, "Unknown report tool.");
        }
        Json& report = r.forFrequency(frequency);
        for (const Json& tool : body->at("tools"))
            report.at("tools").push_back(*described(tool, sources.xeroOrganisations()));
        return message(200, "Tool added to report.");
    });
    // Only checks that a report of that frequency exists; nothing is sent or changed.
    route("POST", kReports + "test/", [](Reports& r, const RecordedRequest& request) {
        const std::optional<Json> body = bodyOf(request);
        if (!body || !body->value("frequency", Json()).is_number_integer() ||
            !r.withFrequency(body->at("frequency").get<qint64>()))
            return message(404, "No report of this frequency.");
        return message(200, "A test report is on its way.");
    });

    for (int id = 1; id <= kMostReportIds; ++id) {
        const QString path = kReports + "config/" + QString::number(id) + u'/';
        // The body names the tool to replace by its own datasource and tool_name, and updated_tool
        // gives the replacement. An integer new_frequency moves the tool to that frequency's
        // report, which is created if needed.
        route("PUT", path, [id, &sources](Reports& r, const RecordedRequest& request) {
            const std::optional<Json> body = bodyOf(request);
            Json* report = r.withId(id);
            if (!body || !report)
                return message(404, "No such report.");
            const auto old = findTool(*report, *body);
            const std::optional<Json> updated =
                described(body->value("updated_tool", Json()), sources.xeroOrganisations());
            if (old == report->at("tools").end() || !updated)
                return message(404, "The tool is not on this report.");
            // Without new_frequency the tool stays on its own report.
            Json* target = report;
            if (body->contains("new_frequency") && body->at("new_frequency").is_number_integer())
                target = &r.forFrequency(body->at("new_frequency").get<qint64>());
            report = r.withId(id); // the list may have grown
            const auto same = findTool(*target, *updated);
            // A match on the target blocks the change unless it is the very tool being replaced on
            // the same report, which lets parameters change in place.
            if (same != target->at("tools").end() && !(target == report && sameTool(*same, *body)))
                return message(409, "This tool is already on that report.");
            // The tool is looked up again because forFrequency may have grown the outer list,
            // which leaves old stale. Replacing in place keeps the tool's position.
            if (target == report) {
                *findTool(*report, *body) = *updated;
            } else {
                // Moving report 1's only tool to frequency 3 appends it to report 2 and leaves
                // report 1 empty, so dropEmpty removes it and its path answers 404 afterwards.
                report->at("tools").erase(findTool(*report, *body));
                target->at("tools").push_back(*updated);
                r.dropEmpty();
            }
            return message(200, "Report updated.");
        });
        // Removing a report's last tool removes the report, so later requests to this id answer
        // "No such report".
        route("DELETE", path, [id](Reports& r, const RecordedRequest& request) {
            const std::optional<Json> body = bodyOf(request);
            Json* report = r.withId(id);
            if (!body || !report)
                return message(404, "No such report.");
            const auto tool = findTool(*report, *body);
            if (tool == report->at("tools").end())
                return message(404, "The tool is not on this report.");
            report->at("tools").erase(tool);
            r.dropEmpty();
            return message(200, "Tool removed.");
        });
    }
}
