#pragma once

#include "core/json.h"
#include "features/settings/reports_setup/report_rows_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class AppRouter;
class AuthProvider;
class QStackedWidget;
class QTabBar;
class ReportFilterControl;
class ReportFormTab;
class ReportListTab;
class SettingsPageFrame;

// "/settings/reports-setup": the user assembles scheduled e-mail reports out of report tools
// (each of one data source, narrowed by filters) in the first tab and sees, edits, removes and
// test-sends them in the second.
class ReportsSetupPage : public QWidget {
    Q_OBJECT

public:
    ReportsSetupPage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    // The state both tabs share.
    bool isLoading() const { return m_isLoading; }
    const QStringList& connectedSources() const { return m_connectedSources; }
    const std::optional<QString>& selectedSource() const { return m_selectedSource; }
    const Json& jiraBoards() const { return m_jiraBoards; }
    const std::optional<Json>& selectedBoard() const { return m_selectedBoard; }
    const Json& sprints() const { return m_sprints; }
    const std::optional<Json>& selectedSprint() const { return m_selectedSprint; }
    const Json& availableTools() const { return m_availableTools; }
    const Json& sourceTools() const { return m_sourceTools; }
    const std::optional<Json>& selectedTool() const { return m_selectedTool; }
    const Json& tenantsBySource() const { return m_tenantsBySource; }
    const Json& sourceTenants() const { return m_sourceTenants; }
    const std::optional<Json>& selectedTenant() const { return m_selectedTenant; }
    const Json& frequencyChoices() const { return m_frequencyChoices; }
    const std::optional<qint64>& selectedFrequency() const { return m_selectedFrequency; }
    const Json& filterValues() const { return m_filterValues; }
    const Json& dynamicOptions() const { return m_dynamicOptions; }
    const QHash<QString, bool>& dynamicLoading() const { return m_dynamicLoading; }
    // A filter without an entry has no error.
    const QHash<QString, QString>& dynamicErrors() const { return m_dynamicErrors; }
    const Json& reports() const { return *m_reports; }
    bool reportsLoading() const { return m_reportsLoading; }
    const std::optional<Json>& editingRow() const { return m_editingRow; }

    SettingsPageFrame* frame() const { return m_frame; }
    QTabBar* tabBar() const { return m_tabBar; }
    ReportFormTab* formTab() const { return m_form; }
    ReportListTab* listTab() const { return m_list; }
    // The control of the chosen tool's filter, or nullptr.
    ReportFilterControl* filterControl(const QString& key) const;

    // The user's choices, as the tab's controls run them.
    void onSourceChanged(const QString& key);
    void onJiraBoardChanged(const Json& board);
    void onSprintChanged(const Json& sprint);
    void onTenantChanged(const Json& tenant);
    QCoro::Task<> onToolChanged(Json tool);
    void onFrequencyChanged(qint64 value);
    void setFilterValue(const QString& key, Json value);
    void initFilterDefaults();

    // The actions.
    QCoro::Task<> onCreateReportPressed();
    QCoro::Task<> onEditReportPressed();
    QCoro::Task<> startEditing(Json row);
    void cancelEditing();
    QCoro::Task<> onTestReport(qint64 frequency);
    QCoro::Task<> onDeleteTool(Json row);

    // The loads.
    QCoro::Task<> fetchReports();
    QCoro::Task<> fetchJiraBoards();
    QCoro::Task<> reloadDynamicFiltersForCurrentTool();

private:
    QCoro::Task<> initPageData();
    QCoro::Task<> fetchAvailableTools();
    void loadConnectedSources();
    void filterToolsForSelectedSource();
    void filterTenantsForSelectedSource();
    // Empties the dynamic options, marks and errors; a dynamic load still running is stale.
    void resetDynamicFilters();
    void setLoading(bool loading);
    void showPopup(const QString& title, const QString& message);
    void redraw();
    void redrawForm();
    void rebuildFilterControls();

    // The shared sign-in state, taken once and not observed.
    AuthProvider& m_auth;
    bool m_isLoading = false;
    QStringList m_connectedSources;
    std::optional<QString> m_selectedSource;
    Json m_jiraBoards = Json::array();
    std::optional<Json> m_selectedBoard;
    Json m_sprints = Json::array();
    std::optional<Json> m_selectedSprint;
    Json m_availableTools = Json::array();
    Json m_sourceTools = Json::array();
    std::optional<Json> m_selectedTool;
    Json m_tenantsBySource = Json::object();
    Json m_sourceTenants = Json::array();
    std::optional<Json> m_selectedTenant;
    Json m_frequencyChoices = Json::array();
    std::optional<qint64> m_selectedFrequency;
    Json m_filterValues = Json::object();
    Json m_dynamicOptions = Json::object();
    QHash<QString, bool> m_dynamicLoading;
    QHash<QString, QString> m_dynamicErrors;
    // Shared with the report list, which reads its rows where they stand.
    SharedReports m_reports = std::make_shared<const Json>(Json::array());
    bool m_reportsLoading = false;
    // Counts the replacements of the reports and of the tools, which the list's rows are made of.
    quint64 m_reportsRevision = 0;
    std::optional<Json> m_editingRow;
    // Counts up whenever the dynamic options are emptied (a new tool, tenant or reset): a load
    // begun before belongs to an earlier choice and is dropped.
    quint64 m_dynamicGeneration = 0;

    SettingsPageFrame* m_frame;
    QTabBar* m_tabBar;
    QStackedWidget* m_tabPages;
    ReportFormTab* m_form;
    ReportListTab* m_list;
    // The chosen tool whose filters the controls show.
    std::optional<Json> m_filterControlsTool;
    QList<ReportFilterControl*> m_filterControls;
};
