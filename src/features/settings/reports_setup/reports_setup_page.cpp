/*
 * Builds a two-tab report setup screen: a form tab for composing one report tool and a list tab
 * for the user's reports, stacked under an underline tab bar inside a settings frame. Each choice
 * from the form's drop-downs goes to a handler that updates m_form, clears the later steps with
 * clearAfter and redraws both tabs from the page's state. Network work runs as detached coroutines
 * that read the JWT, raise a busy flag, await a handler call and check a QPointer before touching
 * members again, because the page may be destroyed while a call is pending. Opening loads the
 * connected sources, then the tool catalogue, and only then the reports, whose list rows are built
 * from both. Editing refills the form from a list row and submits through the edit call instead of
 * the create call.
 */
#include "features/settings/reports_setup/reports_setup_page.h"

#include "components/custom_popup_dialog.h"
#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/underline_tab_bar.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/reports.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/report_form_tab.h"
#include "features/settings/reports_setup/report_list_tab.h"
#include "providers/auth_provider.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace report_rules;
namespace handler = wembra_ai_handler;
using Step = ReportForm::Step;

namespace {

// Picking the source with this key, or editing a row with it, is what triggers loading the Jira
// boards.
constexpr char kAtlassian[] = "atlassian";

// The text callers search for a status in ("409").
QString failureText(const std::exception& e) {
    // An AppError's own text is preferred; any other exception falls back to what(), decoded as
    // UTF-8.
    if (const auto* known = dynamic_cast<const AppError*>(&e))
        return known->text();
    return QString::fromUtf8(e.what());
}

// Any failure text containing these digits counts as a conflict, e.g. "HTTP 409 Conflict" gives
// true.
bool isConflict(const QString& failure) {
    return failure.contains(QLatin1String("409"));
}

// The first entry of the list whose member, as text, is the text.
std::optional<Json> firstWith(const Json& list, const char* key, const QString& text) {
    // Non-object entries and entries lacking the key are skipped; the member is compared as text
    // through textOr, and the first match is returned as a copy.
    for (const Json& entry : list) {
        if (entry.is_object() && entry.contains(key) && textOr(entry, key, QString()) == text)
            return entry;
    }
    return std::nullopt;
}

// The list's entry at the index the user chose, if there is one.
const Json* entryAt(const Json& list, int index) {
    // A negative index, such as -1 for no choice, or one past the end gives nullptr; the pointer
    // is only good until the list is replaced.
    return index >= 0 && std::size_t(index) < list.size() ? &list[std::size_t(index)] : nullptr;
}

} // namespace

ReportsSetupPage::ReportsSetupPage(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth) {
    setAccessibleName(tr("Report Setup"));
    // The content column holds the tab bar above the stack; the frame added below wraps this
    // column.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabBar = new UnderlineTabBar(content);
    m_tabBar->addTab(tr("Create Report"));
    m_tabBar->addTab(tr("View Reports"));
    m_tabBar->setAccessibleName(tr("Report Setup"));
    column->addWidget(m_tabBar);
    m_tabPages = new QStackedWidget(content);
    m_formTab = new ReportFormTab(m_tabPages);
    m_listTab = new ReportListTab(m_tabPages);
    // The stack's order must match the tab order (form 0, list 1), since currentChanged maps tab
    // index straight to stack index and startEditing and cancelEditing switch by these numbers.
    m_tabPages->addWidget(m_formTab);
    m_tabPages->addWidget(m_listTab);
    column->addWidget(m_tabPages, 1);
    connect(m_tabBar, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    // The source drop-down indexes m_connectedSources; an index outside it is ignored.
    connect(m_formTab->sourceField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && index < m_connectedSources.size())
            onSourceChanged(m_connectedSources[index]);
    });
    // The board, sprint, tenant and tool drop-downs index the lists in m_form, so they must be
    // drawn from those same lists.
    connect(m_formTab->boardField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (const Json* board = entryAt(m_form.boards, index))
            onJiraBoardChanged(*board);
    });
    connect(m_formTab->sprintField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (const Json* sprint = entryAt(m_form.sprints, index))
            onSprintChanged(*sprint);
    });
    connect(m_formTab->tenantField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (const Json* tenant = entryAt(m_form.tenants, index))
            onTenantChanged(*tenant);
    });
    // Choosing a tool is a coroutine because it goes on to load the tool's dynamic filter options.
    connect(m_formTab->toolField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (const Json* tool = entryAt(m_form.tools, index))
            startDetached(onToolChanged(*tool), "Choosing a report tool failed");
    });
    connect(m_formTab->frequencyField(), &SearchableDropDown::chosen, this, [this](int index) {
        // The frequency drop-down indexes the catalogue's choices; a choice without an integer
        // "value" is ignored.
        if (const Json* choice = entryAt(m_catalogue.frequencyChoices, index)) {
            if (const auto value = integerMember(*choice, "value"))
                onFrequencyChanged(*value);
        }
    });
    m_formTab->onFilterChange = [this](const QString& key, Json value) {
        setFilterValue(key, std::move(value));
    };
    m_formTab->cancelButton()->setOnPressed([this] { cancelEditing(); });
    // Whether a list row is being edited decides between the edit call and the create call.
    m_formTab->submitButton()->setOnPressed([this] {
        if (m_form.editingRow)
            startDetached(onEditReportPressed(), "Saving the report tool failed");
        else
            startDetached(onCreateReportPressed(), "Adding the report tool failed");
    });
    m_listTab->onRefresh = [this] {
        startDetached(fetchReports(), "Loading the reports failed");
    };
    m_listTab->onEdit = [this](const Json& row) {
        startDetached(startEditing(row), "Editing the report tool failed");
    };
    m_listTab->onRemove = [this](const Json& row) {
        startDetached(onDeleteTool(row), "Removing the report tool failed");
    };
    m_listTab->onTest = [this](qint64 frequency) {
        startDetached(onTestReport(frequency), "Sending a test report failed");
    };

    m_frame = new SettingsPageFrame(settings_frame::reportsSetup, content,
                                    backActionOf(router, settings_frame::reportsSetup), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);

    // Sources are read synchronously before the detached load, so the first draws already offer
    // them.
    loadConnectedSources();
    startDetached(initPageData(), "Loading the report setup failed");
}

ReportFilterControl* ReportsSetupPage::filterControl(const QString& key) const {
    return m_formTab->filterControl(key);
}

void ReportsSetupPage::loadConnectedSources() {
    m_connectedSources.clear();
    // Only the keys of the authorisations object are taken, in its iteration order; a missing or
    // non-object value leaves the list empty.
    const auto& map = m_auth.sourceAuthorisations();
    if (map && map->is_object()) {
        for (const auto& [key, record] : map->items())
            m_connectedSources.append(json::toQString(key));
    }
    redraw();
}

void ReportsSetupPage::setLoading(bool loading) {
    // The busy flag reaches the frame only through redraw.
    m_isLoading = loading;
    redraw();
}

// Every handler ends here; the whole state is pushed to both tabs each time, and tab 0's title
// shows whether a row is being edited.
void ReportsSetupPage::redraw() {
    m_frame->setBusy(m_isLoading);
    m_tabBar->setTabText(0, m_form.editingRow ? tr("Edit Report") : tr("Create Report"));
    m_formTab->showForm(m_form, m_connectedSources, m_catalogue.frequencyChoices);
    m_listTab->showReports(m_reports, m_catalogue.tools, m_reportsRevision, m_reportsLoading);
}

void ReportsSetupPage::showPopup(const QString& title, const QString& message) {
    // The dialog's task is not awaited here.
    startDetached(CustomPopupDialog::show(this, message, title), "A report setup popup failed");
}

// The loads.

QCoro::Task<> ReportsSetupPage::initPageData() {
    // Every coroutine below takes this guard before its first await and returns at once if the
    // page is gone afterwards.
    const QPointer<ReportsSetupPage> self(this);
    co_await fetchAvailableTools();
    if (!self)
        co_return;
    // Reports are fetched only after the catalogue, since the list's rows are built from both.
    startDetached(fetchReports(), "Loading the reports failed");
}

QCoro::Task<> ReportsSetupPage::fetchAvailableTools() {
    const std::optional<QString> token = m_auth.jwtToken();
    // Without a token nothing is loaded and the busy flag is left untouched.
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
    if (!self)
        co_return;
    // A failed call or a non-object answer keeps the old catalogue, but the busy flag is still
    // cleared.
    if (answer && answer->is_object()) {
        m_catalogue = readAvailableTools(*answer);
        // Bumping the revision makes the list rebuild its rows against the new tools.
        ++m_reportsRevision;
        // The form's source-dependent lists are refilled from the new catalogue.
        m_form.takeSourceLists(m_catalogue);
    }
    setLoading(false);
}

QCoro::Task<> ReportsSetupPage::fetchReports() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    // The list has its own loading flag, so fetching reports does not raise the frame's busy
    // layer.
    m_reportsLoading = true;
    redraw();
    std::optional<Json> reports;
    try {
        // readReports runs inside the try as well, so any failure, in the call or in reading,
        // keeps the previous list.
        reports = readReports(co_await handler::getMyReports(*token));
    } catch (const std::exception&) {
        // The list stays as it was.
    }
    if (!self)
        co_return;
    if (reports) {
        // A new shared object replaces the old one rather than changing it, since the list tab
        // keeps reading the rows it was given.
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
        const std::optional<Json> answer = co_await handler::getAvailableJiraBoards(*token);
        if (!self)
            co_return;
        // A missing answer gives an empty board list; the chosen board is reset because it may not
        // be in the new list. On an exception the boards stay as they were and the failure is only
        // printed.
        m_form.boards = answer ? readBoards(*answer) : Json::array();
        m_form.board.reset();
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
    // Nothing loads without a chosen tool that has filter options, or without a token.
    const Json* chosen = m_form.tool ? filterOptionsOf(*m_form.tool) : nullptr;
    if (!chosen || !token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    // The options are copied because m_form.tool can be replaced while a load is pending.
    const Json options = *chosen;
    // The tenant id is fixed at the start of the round; with no tenant, nullopt is passed to every
    // endpoint.
    const std::optional<QString> tenantId =
        m_form.tenant ? std::optional(textOr(*m_form.tenant, "tenant_id", QString()))
                      : std::nullopt;
    // The form's generation is compared after each await; a different value means the user changed
    // tool or tenant meanwhile.
    const quint64 generation = m_form.dynamicGeneration();
    // Dynamic filters load one after another, each with a redraw before and after its call.
    for (const auto& [stdKey, option] : options.items()) {
        if (kindOf(option) != FilterKind::dynamicMultiSelect)
            continue;
        const QString endpoint = textOr(option, "endpoint", QString());
        if (endpoint.isEmpty())
            continue;
        const QString key = json::toQString(stdKey);
        // The entry is looked up again after the await, as the map may have changed in the
        // meantime.
        DynamicFilter& loading = m_form.dynamic[key];
        loading.loading = true;
        loading.error.reset();
        redraw();
        std::optional<Json> loaded;
        try {
            loaded = readDynamicOptions(
                co_await handler::fetchDynamicFilterOptions(endpoint, tenantId, *token));
        } catch (const std::exception&) {
        }
        // A load for a tool or tenant the user has left is dropped, with the rest of its round.
        if (!self || generation != m_form.dynamicGeneration())
            co_return;
        DynamicFilter& done = m_form.dynamic[key];
        // A failed load leaves an empty option list plus an error such as "Could not load "
        // followed by the filter's label.
        done.options = loaded.value_or(Json::array());
        if (!loaded)
            done.error = tr("Could not load ") + filterLabel(key, option);
        done.loading = false;
        redraw();
    }
}

// The choices.

void ReportsSetupPage::onSourceChanged(const QString& key) {
    // Reselecting the current source is a no-op, so the later choices survive.
    if (m_form.source == key)
        return;
    m_form.source = key;
    m_form.clearAfter(Step::source);
    // Clearing first, then refilling the source's tools and tenants from the catalogue.
    m_form.takeSourceLists(m_catalogue);
    redraw();
    if (key == QLatin1String(kAtlassian))
        startDetached(fetchJiraBoards(), "Loading the Jira boards failed");
}

void ReportsSetupPage::onJiraBoardChanged(const Json& board) {
    m_form.board = board;
    m_form.clearAfter(Step::board);
    // The sprints come from the board's "sprints" member; a non-object board passes null to
    // objectEntries.
    m_form.sprints = objectEntries(board.is_object() ? board.value("sprints", Json()) : Json());
    redraw();
}

void ReportsSetupPage::onSprintChanged(const Json& sprint) {
    m_form.sprint = sprint;
    m_form.clearAfter(Step::sprint);
    redraw();
}

void ReportsSetupPage::onTenantChanged(const Json& tenant) {
    m_form.tenant = tenant;
    m_form.clearAfter(Step::tenant);
    redraw();
    // The filter options are reloaded because their endpoints take the tenant id.
    startDetached(reloadDynamicFiltersForCurrentTool(), "Loading filter options failed");
}

QCoro::Task<> ReportsSetupPage::onToolChanged(Json tool) {
    m_form.tool = std::move(tool);
    m_form.clearAfter(Step::tool);
    // The filter state starts afresh for the new tool before its dynamic options load.
    m_form.startFilters();
    redraw();
    co_await reloadDynamicFiltersForCurrentTool();
}

void ReportsSetupPage::onFrequencyChanged(qint64 value) {
    // Frequency clears no later step; it is independent of the tool chain.
    m_form.frequency = value;
    redraw();
}

void ReportsSetupPage::setFilterValue(const QString& key, Json value) {
    // The value is stored under the key as given, unchecked against the tool's filters.
    m_form.filterValues[json::toStd(key)] = std::move(value);
    redraw();
}

// The actions.

QCoro::Task<> ReportsSetupPage::onCreateReportPressed() {
    const std::optional<QString> token = m_auth.jwtToken();
    // A missing frequency, tool or token returns silently, with no popup.
    if (!m_form.frequency || !m_form.tool || !token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    Json tools = Json::array();
    tools.push_back(buildToolEntry(*m_form.tool, m_form.tenant, m_form.board, m_form.sprint,
                                   m_form.filterValues));
    // The frequency is copied before the await, as the form may change while the call is pending.
    const qint64 frequency = *m_form.frequency;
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
    if (!failure) {
        // The server's "server_message" is shown when present, otherwise a default text.
        showPopup(tr("Success"),
                  answer ? textOr(*answer, "server_message", tr("Tool added to report."))
                         : tr("Tool added to report."));
        startDetached(fetchReports(), "Loading the reports failed");
        // The source, board, sprint and tenant stay chosen for the next tool.
        m_form.clearAfter(Step::sprint);
    } else {
        showPopup(tr("Report Failed"),
                  isConflict(*failure)
                      ? tr("This tool already exists on the selected report.")
                      : tr("Failed to create report. Please contact your administrator."));
    }
    setLoading(false);
}

QCoro::Task<> ReportsSetupPage::onEditReportPressed() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!m_form.tool || !token || !m_form.editingRow)
        co_return;
    // The row is copied because cancelEditing or a new edit may replace the form's row during the
    // await.
    const Json row = *m_form.editingRow;
    const auto isText = [&row](const char* key) {
        return row.contains(key) && row.at(key).is_string();
    };
    // A row without an id, a frequency, or text datasource and tool_name is not sent.
    if (!row.contains("id") || !row.contains("_frequency") || !isText("datasource") ||
        !isText("tool_name"))
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    const Json entry = buildToolEntry(*m_form.tool, m_form.tenant, m_form.board, m_form.sprint,
                                      m_form.filterValues);
    setLoading(true);
    // The row's frequency identifies the report; a new one is sent only when the form differs,
    // e.g. row 7 with form 7 sends nullopt, form 30 sends 30.
    const qint64 frequency = integerMember(row, "_frequency").value_or(0);
    std::optional<qint64> newFrequency;
    if (m_form.frequency && *m_form.frequency != frequency)
        newFrequency = m_form.frequency;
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
        showPopup(tr("Success"), textOr(answer, "server_message", tr("Report updated.")));
        // Clearing the form and switching to the list tab before the refresh.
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

QCoro::Task<> ReportsSetupPage::startEditing(Json row) {
    const QPointer<ReportsSetupPage> self(this);
    // A missing or non-object "parameters" member is treated as empty.
    const Json parameters = row.contains("parameters") && row.at("parameters").is_object()
                                ? row.at("parameters")
                                : Json::object();

    // The form starts afresh from the row: its source, tool, tenant, frequency and parameters.
    m_form.clear();
    m_form.source =
        row.contains("datasource") ? std::optional(textOr(row, "datasource", {})) : std::nullopt;
    m_form.takeSourceLists(m_catalogue);
    // The tool and tenant are matched by name and id in the source's lists; no match leaves them
    // unset.
    if (row.contains("tool_name"))
        m_form.tool = firstWith(m_form.tools, "tool_name", textOr(row, "tool_name", {}));
    if (row.contains("tenant_id"))
        m_form.tenant = firstWith(m_form.tenants, "tenant_id", textOr(row, "tenant_id", {}));
    m_form.frequency = integerMember(row, "_frequency");
    m_form.startFilters();
    // Board and sprint ids are left out of the filter values, since they are restored as board and
    // sprint choices once the boards load.
    for (const auto& [key, value] : parameters.items()) {
        if (key != "board_id" && key != "sprint_id")
            m_form.filterValues[key] = value;
    }
    // Setting the row last turns the form into edit mode, which redraw shows in the tab title.
    m_form.editingRow = std::move(row);
    redraw();
    m_tabBar->setCurrentIndex(0);
    m_formTab->showFromTop();

    // fetchJiraBoards resets the board, so the row's board and sprint can only be restored after
    // it finishes.
    if (m_form.source == QLatin1String(kAtlassian)) {
        co_await fetchJiraBoards();
        if (!self)
            co_return;
        if (parameters.contains("board_id")) {
            // Ids are compared as text, so a board_id of 12 matches an entry whose id reads "12".
            m_form.board =
                firstWith(m_form.boards, "id", json::textForm(parameters.at("board_id")));
            if (m_form.board) {
                m_form.sprints = objectEntries(m_form.board->value("sprints", Json()));
                if (parameters.contains("sprint_id"))
                    m_form.sprint =
                        firstWith(m_form.sprints, "id", json::textForm(parameters.at("sprint_id")));
            }
            redraw();
        }
    }
    // Dynamic filters load last, after the tenant they depend on has been restored.
    co_await reloadDynamicFiltersForCurrentTool();
}

void ReportsSetupPage::cancelEditing() {
    m_form.clear();
    redraw();
    // Leaving the form always returns to the list tab.
    m_tabBar->setCurrentIndex(1);
}

QCoro::Task<> ReportsSetupPage::onTestReport(qint64 frequency) {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token)
        co_return;
    const QPointer<ReportsSetupPage> self(this);
    setLoading(true);
    bool sent = false;
    try {
        // The answer is not read; the test counts as sent when the call does not throw.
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

QCoro::Task<> ReportsSetupPage::onDeleteTool(Json row) {
    const std::optional<QString> token = m_auth.jwtToken();
    // A row lacking an id, datasource or tool_name, or a missing token, returns silently.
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
        // After a removal the list is refetched rather than edited in place.
        startDetached(fetchReports(), "Loading the reports failed");
    } else {
        showPopup(tr("Removal Failed"),
                  tr("Failed to remove tool. Please try again or contact your administrator."));
    }
    setLoading(false);
}
