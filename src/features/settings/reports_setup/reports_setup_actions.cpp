// The loads, choice handlers and actions of the report setup page.
#include "components/custom_popup_dialog.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/reports.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "providers/auth_provider.h"

#include <QPointer>
#include <QTabBar>

#include <cstdio>

using namespace report_rules;
namespace handler = wembra_ai_handler;

namespace {

// The source key that has Jira boards and sprints; choosing it, or editing a row of it, loads the
// boards.
constexpr char kAtlassian[] = "atlassian";

// The text callers search for a status in ("409").
QString failureText(const std::exception& e) {
    // An AppError gives its own text; any other exception gives its what() message read as UTF-8.
    if (const auto* known = dynamic_cast<const AppError*>(&e))
        return known->text();
    return QString::fromUtf8(e.what());
}

bool isConflict(const QString& failure) {
    // A failure counts as a conflict when its text contains "409" anywhere.
    return failure.contains(QLatin1String("409"));
}

// The first entry of the list whose member, as text, is the text.
std::optional<Json> firstWith(const Json& list, const char* key, const QString& text) {
    // Entries that are not objects or lack the key are skipped; the member is compared by its text
    // form, so an id stored as a number matches the same digits given as text.
    for (const Json& entry : list) {
        if (entry.is_object() && entry.contains(key) && textOr(entry, key, QString()) == text)
            return entry;
    }
    return std::nullopt;
}

} // namespace

void ReportsSetupPage::showPopup(const QString& title, const QString& message) {
    // The popup runs detached, so the caller goes on without waiting for it to close.
    startDetached(CustomPopupDialog::show(this, message, title), "A report setup popup failed");
}

void ReportsSetupPage::resetDynamicFilters() {
    m_dynamicOptions = Json::object();
    m_dynamicLoading.clear();
    m_dynamicErrors.clear();
    // Bumping the generation makes a dynamic option load that is still waiting drop its result and
    // the rest of its round when it resumes.
    ++m_dynamicGeneration;
}

QCoro::Task<> ReportsSetupPage::initPageData() {
    // self becomes null if the page is destroyed during a wait; every resume checks it before
    // touching members.
    const QPointer<ReportsSetupPage> self(this);
    co_await fetchAvailableTools();
    if (!self)
        co_return;
    // The reports load starts only after the tools load has finished, and only while the page
    // still exists.
    startDetached(fetchReports(), "Loading the reports failed");
}

QCoro::Task<> ReportsSetupPage::fetchAvailableTools() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    setLoading(true);
    std::optional<Json> answer;
    try {
        answer = co_await handler::getAvailableTools(*token);
    } catch (const std::exception&) {
        // The tool list stays as it was; the page says nothing.
    }
    // When the page is gone, setLoading(false) is skipped along with everything else.
    if (!self)
        co_return;
    // Only an object answer replaces the tools, tenants and frequencies; a failed or malformed
    // load keeps the old ones.
    if (answer && answer->is_object()) {
        AvailableTools read = readAvailableTools(*answer);
        m_availableTools = std::move(read.tools);
        // The revision is bumped for new tools as well as for new reports.
        ++m_reportsRevision;
        m_tenantsBySource = std::move(read.tenantsBySource);
        m_frequencyChoices = std::move(read.frequencyChoices);
        // Re-filtering also drops the chosen tool and tenant, as they were picked from the old
        // lists.
        filterToolsForSelectedSource();
        filterTenantsForSelectedSource();
        redraw();
    }
    setLoading(false);
}

QCoro::Task<> ReportsSetupPage::fetchReports() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    // The loading flag is shown before the wait and cleared afterwards whether or not the load
    // succeeded.
    m_reportsLoading = true;
    redraw();
    std::optional<Json> reports;
    try {
        // A failed load leaves reports empty, so the old list stays shown.
        reports = readReports(co_await handler::getMyReports(*token));
    } catch (const std::exception&) {
        // The list stays as it was.
    }
    if (!self)
        co_return;
    if (reports) {
        // The shared reports are const, so a new list object replaces the old one instead of the
        // old one being changed.
        m_reports = std::make_shared<const Json>(std::move(*reports));
        ++m_reportsRevision;
    }
    m_reportsLoading = false;
    redraw();
}

QCoro::Task<> ReportsSetupPage::fetchJiraBoards() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    setLoading(true);
    try {
        // A failure here is only printed; the boards and the chosen board stay as they were.
        const std::optional<Json> answer = co_await handler::getAvailableJiraBoards(*token);
        if (!self)
            co_return;
        // No answer clears the boards; the chosen board is dropped either way, as it belonged to
        // the old list.
        m_jiraBoards = answer ? readBoards(*answer) : Json::array();
        m_selectedBoard.reset();
        redraw();
    } catch (const std::exception& e) {
        std::printf("Loading the Jira boards failed: %s\n", qPrintable(failureText(e)));
        std::fflush(stdout);
    }
    if (!self)
        co_return;
    setLoading(false);
}

QCoro::Task<> ReportsSetupPage::reloadDynamicFiltersForCurrentTool() {
    const std::optional<QString> token = m_auth.jwtToken();
    // Nothing is loaded without a chosen tool that has filter options.
    if (!m_selectedTool || !token || !filterOptionsOf(*m_selectedTool))
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    // The options are copied because m_selectedTool can be replaced while this coroutine waits.
    const Json options = *filterOptionsOf(*m_selectedTool);
    const std::optional<QString> tenantId =
        m_selectedTenant ? std::optional(textOr(*m_selectedTenant, "tenant_id", QString()))
                         : std::nullopt;
    // The generation at the start names this round; resetDynamicFilters during any wait bumps it.
    const quint64 generation = m_dynamicGeneration;
    // Dynamic filters load one after another, each awaited before the next starts.
    for (const auto& [stdKey, option] : options.items()) {
        if (kindOf(option) != FilterKind::dynamicMultiSelect)
            continue;
        const QString endpoint = textOr(option, "endpoint", QString());
        if (endpoint.isEmpty())
            continue;
        const QString key = json::toQString(stdKey);
        // The filter is marked as loading and its old error is cleared before the wait, so it
        // shows its loading state.
        m_dynamicLoading[key] = true;
        m_dynamicErrors.remove(key);
        redraw();
        std::optional<Json> loaded;
        try {
            loaded = readDynamicOptions(
                co_await handler::fetchDynamicFilterOptions(endpoint, tenantId, *token));
        } catch (const std::exception&) {
        }
        // A load for a tool or tenant the user has left is dropped, with the rest of its round.
        if (!self || generation != m_dynamicGeneration)
            co_return;
        // A failed load still stores an empty list, plus an error naming the filter, e.g. "Could
        // not load Assignees".
        m_dynamicOptions[stdKey] = loaded.value_or(Json::array());
        if (!loaded)
            m_dynamicErrors[key] = tr("Could not load ") + filterLabel(key, option);
        m_dynamicLoading[key] = false;
        redraw();
    }
}

// Keeps the tools whose datasource equals the chosen source key; no chosen source means no tools.
// The chosen tool is dropped in every case.
void ReportsSetupPage::filterToolsForSelectedSource() {
    m_sourceTools = Json::array();
    if (m_selectedSource) {
        for (const Json& tool : m_availableTools) {
            if (tool.is_object() &&
                tool.value("datasource", Json()) == json::toStd(*m_selectedSource))
                m_sourceTools.push_back(tool);
        }
    }
    m_selectedTool.reset();
}

// A source missing from the map gives no tenants; the chosen tenant is dropped in every case.
void ReportsSetupPage::filterTenantsForSelectedSource() {
    m_sourceTenants = Json::array();
    if (m_selectedSource) {
        const auto it = m_tenantsBySource.find(json::toStd(*m_selectedSource));
        if (it != m_tenantsBySource.end())
            m_sourceTenants = *it;
    }
    m_selectedTenant.reset();
}

// Defaults replace the filter values only when the tool has filter options; otherwise the values
// stay as they are.
void ReportsSetupPage::initFilterDefaults() {
    if (!m_selectedTool)
        return;
    if (std::optional<Json> values = initialFilterValues(*m_selectedTool)) {
        m_filterValues = std::move(*values);
        redraw();
    }
}

// Choosing the same source again changes nothing; a new source clears every later choice before
// its tools and tenants are filtered.
void ReportsSetupPage::onSourceChanged(const QString& key) {
    if (m_selectedSource == key)
        return;
    m_selectedSource = key;
    m_jiraBoards = Json::array();
    m_selectedBoard.reset();
    m_sprints = Json::array();
    m_selectedSprint.reset();
    m_sourceTenants = Json::array();
    m_selectedTenant.reset();
    m_sourceTools = Json::array();
    m_selectedTool.reset();
    m_selectedFrequency.reset();
    m_filterValues = Json::object();
    resetDynamicFilters();
    redraw();
    filterToolsForSelectedSource();
    filterTenantsForSelectedSource();
    redraw();
    // Only the Atlassian source loads boards; the load runs detached, so the handler returns at
    // once.
    if (key == QLatin1String(kAtlassian))
        startDetached(fetchJiraBoards(), "Loading the Jira boards failed");
}

void ReportsSetupPage::onJiraBoardChanged(const Json& board) {
    m_selectedBoard = board;
    // A board's sprints are the object entries of its "sprints"; a non-object board gives none.
    m_sprints = objectEntries(board.is_object() ? board.value("sprints", Json()) : Json());
    m_selectedSprint.reset();
    m_sourceTools = Json::array();
    m_selectedTool.reset();
    m_selectedFrequency.reset();
    m_filterValues = Json::object();
    resetDynamicFilters();
    redraw();
    // Tools are filtered by source alone, so the tool list is the same for every board; a new
    // board only clears the tool and what depends on it.
    filterToolsForSelectedSource();
    redraw();
}

void ReportsSetupPage::onSprintChanged(const Json& sprint) {
    m_selectedSprint = sprint;
    m_selectedTool.reset();
    m_selectedFrequency.reset();
    m_filterValues = Json::object();
    resetDynamicFilters();
    redraw();
}

// The tool and its other filter values stay, but dynamic filter values are emptied, because their
// options are fetched for the chosen tenant and are reloaded below.
void ReportsSetupPage::onTenantChanged(const Json& tenant) {
    m_selectedTenant = tenant;
    m_selectedFrequency.reset();
    resetDynamicFilters();
    if (m_selectedTool) {
        if (const Json* options = filterOptionsOf(*m_selectedTool)) {
            for (const auto& [key, option] : options->items()) {
                if (kindOf(option) == FilterKind::dynamicMultiSelect)
                    m_filterValues[key] = Json::array();
            }
        }
    }
    redraw();
    startDetached(reloadDynamicFiltersForCurrentTool(), "Loading filter options failed");
}

// Frequency, filter values and dynamic state are cleared before the tool's defaults are applied,
// then its dynamic options are awaited.
QCoro::Task<> ReportsSetupPage::onToolChanged(Json tool) {
    m_selectedTool = std::move(tool);
    m_selectedFrequency.reset();
    m_filterValues = Json::object();
    resetDynamicFilters();
    redraw();
    initFilterDefaults();
    co_await reloadDynamicFiltersForCurrentTool();
}

void ReportsSetupPage::onFrequencyChanged(qint64 value) {
    m_selectedFrequency = value;
    redraw();
}

void ReportsSetupPage::setFilterValue(const QString& key, Json value) {
    m_filterValues[json::toStd(key)] = std::move(value);
    redraw();
}

// Creates a report holding only the chosen tool; without a frequency, a tool and a token nothing
// is sent.
QCoro::Task<> ReportsSetupPage::onCreateReportPressed() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!m_selectedFrequency || !m_selectedTool || !token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    Json tools = Json::array();
    tools.push_back(buildToolEntry(*m_selectedTool, m_selectedTenant, m_selectedBoard,
                                   m_selectedSprint, m_filterValues));
    const qint64 frequency = *m_selectedFrequency;
    setLoading(true);
    std::optional<QString> failure;
    std::optional<Json> answer;
    try {
        answer = co_await handler::createNewReport(frequency, tools, *token);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self)
        co_return;
    // On success the list reloads in the background and the tool, frequency and filters are
    // cleared, while source, tenant, board and sprint stay chosen for the next tool.
    if (!failure) {
        showPopup(tr("Success"),
                  answer ? textOr(*answer, "server_message", tr("Tool added to report."))
                         : tr("Tool added to report."));
        startDetached(fetchReports(), "Loading the reports failed");
        m_selectedTool.reset();
        m_selectedFrequency.reset();
        m_filterValues = Json::object();
        resetDynamicFilters();
        redraw();
    } else {
        // A "409" in the failure text reads as the tool already being on the report.
        showPopup(tr("Report Failed"),
                  isConflict(*failure)
                      ? tr("This tool already exists on the selected report.")
                      : tr("Failed to create report. Please contact your administrator."));
    }
    setLoading(false);
}

QCoro::Task<> ReportsSetupPage::onEditReportPressed() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!m_selectedTool || !token || !m_editingRow)
        co_return;
    // The row is copied because m_editingRow can change while the request waits.
    const Json row = *m_editingRow;
    const auto isText = [&row](const char* key) {
        return row.contains(key) && row.at(key).is_string();
    };
    // The row must carry the report id, its frequency and a text datasource and tool name, else no
    // edit is sent.
    if (!row.contains("id") || !row.contains("_frequency") || !isText("datasource") ||
        !isText("tool_name"))
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    const Json entry = buildToolEntry(*m_selectedTool, m_selectedTenant, m_selectedBoard,
                                      m_selectedSprint, m_filterValues);
    setLoading(true);
    const qint64 frequency = integerMember(row, "_frequency").value_or(0);
    std::optional<qint64> newFrequency;
    // The old frequency is always sent and the new one only when a different one is chosen: old 7
    // with 7 chosen sends none, with 30 chosen sends 30.
    if (m_selectedFrequency && *m_selectedFrequency != frequency)
        newFrequency = m_selectedFrequency;
    std::optional<QString> failure;
    Json answer;
    try {
        answer = co_await handler::editReport(row.at("id"), *token, textOr(row, "datasource", {}),
                                              frequency, newFrequency, textOr(row, "tool_name", {}),
                                              entry);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self)
        co_return;
    if (!failure) {
        // A non-object answer, or one without "server_message", shows the default message.
        showPopup(tr("Success"), textOr(answer, "server_message", tr("Report updated.")));
        // cancelEditing clears the form and switches back to the list tab before the list reloads.
        cancelEditing();
        startDetached(fetchReports(), "Loading the reports failed");
    } else {
        showPopup(tr("Report Edit Failed"), isConflict(*failure)
                                                ? tr("A report with these settings already exists.")
                                                : tr("Failed to update report. Please try again or "
                                                     "contact your administrator."));
    }
    setLoading(false);
}

// Restores the form from a list row in dependency order: source, then its tools and tenants, the
// matching tool and tenant, frequency, filter values, for Atlassian the board and sprint, and last
// the dynamic options. Each lookup needs the lists the step before it filled.
QCoro::Task<> ReportsSetupPage::startEditing(Json row) {
    const QPointer<ReportsSetupPage> self(this);
    const std::optional<QString> source =
        row.contains("datasource") ? std::optional(textOr(row, "datasource", {})) : std::nullopt;
    const QString toolName = textOr(row, "tool_name", {});
    const std::optional<QString> tenantId =
        row.contains("tenant_id") ? std::optional(textOr(row, "tenant_id", {})) : std::nullopt;
    // A missing or non-object "parameters" counts as no parameters.
    const Json parameters = row.contains("parameters") && row.at("parameters").is_object()
                                ? row.at("parameters")
                                : Json::object();

    m_editingRow = row;
    m_selectedSource = source;
    filterToolsForSelectedSource();
    filterTenantsForSelectedSource();
    // The tool and tenant are found by text in the freshly filtered lists; a row whose tool or
    // tenant is no longer offered leaves that choice empty.
    m_selectedTool =
        row.contains("tool_name") ? firstWith(m_sourceTools, "tool_name", toolName) : std::nullopt;
    if (tenantId)
        m_selectedTenant = firstWith(m_sourceTenants, "tenant_id", *tenantId);
    m_selectedFrequency = integerMember(row, "_frequency");
    m_jiraBoards = Json::array();
    m_sprints = Json::array();
    m_selectedBoard.reset();
    m_selectedSprint.reset();
    resetDynamicFilters();
    redraw();
    // Tab 0 holds the form; cancelEditing returns to tab 1.
    m_tabBar->setCurrentIndex(0);

    // Defaults come first and the row's parameters are laid over them, so a filter the row lacks
    // keeps its default; board and sprint ids are restored through the board list instead.
    initFilterDefaults();
    for (const auto& [key, value] : parameters.items()) {
        if (key != "board_id" && key != "sprint_id")
            m_filterValues[key] = value;
    }
    redraw();

    if (source == QLatin1String(kAtlassian)) {
        // Boards have to be loaded before the saved board id can be matched, and fetchJiraBoards
        // clears the chosen board as it loads.
        co_await fetchJiraBoards();
        if (!self)
            co_return;
        if (parameters.contains("board_id")) {
            m_selectedBoard =
                firstWith(m_jiraBoards, "id", json::textForm(parameters.at("board_id")));
            if (m_selectedBoard) {
                m_sprints = objectEntries(m_selectedBoard->value("sprints", Json()));
                if (parameters.contains("sprint_id"))
                    m_selectedSprint =
                        firstWith(m_sprints, "id", json::textForm(parameters.at("sprint_id")));
            }
            redraw();
        }
    }
    // Dynamic options load last, so they are fetched for the restored tenant.
    co_await reloadDynamicFiltersForCurrentTool();
}

// Clears every choice and the edited row, then shows tab 1.
void ReportsSetupPage::cancelEditing() {
    m_editingRow.reset();
    m_selectedSource.reset();
    m_selectedBoard.reset();
    m_selectedSprint.reset();
    m_selectedTenant.reset();
    m_selectedTool.reset();
    m_selectedFrequency.reset();
    m_jiraBoards = Json::array();
    m_sprints = Json::array();
    m_sourceTenants = Json::array();
    m_sourceTools = Json::array();
    m_filterValues = Json::object();
    resetDynamicFilters();
    redraw();
    m_tabBar->setCurrentIndex(1);
}

// Asks the service to send a test report email for the given frequency; every failure shows the
// same message.
QCoro::Task<> ReportsSetupPage::onTestReport(qint64 frequency) {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    setLoading(true);
    bool sent = false;
    try {
        co_await handler::testReport(frequency, *token);
        sent = true;
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    if (sent)
        showPopup(tr("Report Sent"),
                  tr("Test report email sent. Please check your spam, if you cannot find it."));
    else
        showPopup(tr("Test Report Failed"), tr("Failed to send test report. Please try again or "
                                               "contact your administrator."));
    setLoading(false);
}

// row is taken by value, so the coroutine keeps its own copy across the wait. Rows without an id,
// a datasource and a tool name are ignored without a popup.
QCoro::Task<> ReportsSetupPage::onDeleteTool(Json row) {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token || !row.is_object() || !row.contains("id") || !row.contains("datasource") ||
        !row.contains("tool_name"))
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    setLoading(true);
    bool removed = false;
    try {
        co_await handler::deleteReportTool(row.at("id"), *token, textOr(row, "datasource", {}),
                                           textOr(row, "tool_name", {}));
        removed = true;
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    if (removed) {
        showPopup(tr("Success"), tr("Tool removed successfully."));
        // The removed row stays in the list until the reload finishes.
        startDetached(fetchReports(), "Loading the reports failed");
    } else {
        showPopup(tr("Removal Failed"),
                  tr("Failed to remove tool. Please try again or contact your administrator."));
    }
    setLoading(false);
}
