#pragma once

#include "core/json.h"
#include "features/settings/reports_setup/report_form.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/report_rules.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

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
// test-sends them in the second. The page holds the state; the tabs draw it and hand the
// user's choices and presses back.
class ReportsSetupPage : public QWidget {
    Q_OBJECT

public:
    ReportsSetupPage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    // The busy layer is up.
    bool isLoading() const { return m_isLoading; }
    // The keys of the signed-in firm's source authorizations, taken at opening.
    const QStringList& connectedSources() const { return m_connectedSources; }
    // What the service offers: its tools, the connected tenants by source, the frequencies.
    const report_rules::AvailableTools& catalogue() const { return m_catalogue; }
    const ReportForm& form() const { return m_form; }
    const Json& reports() const { return *m_reports; }
    bool reportsLoading() const { return m_reportsLoading; }

    SettingsPageFrame* frame() const { return m_frame; }
    QTabBar* tabBar() const { return m_tabBar; }
    ReportFormTab* formTab() const { return m_formTab; }
    ReportListTab* listTab() const { return m_listTab; }
    // The control of the chosen tool's filter, or nullptr.
    ReportFilterControl* filterControl(const QString& key) const;

private:
    // The user's choices, as the form's controls hand them over; each redraws once.
    void onSourceChanged(const QString& key);
    void onJiraBoardChanged(const Json& board);
    void onSprintChanged(const Json& sprint);
    void onTenantChanged(const Json& tenant);
    QCoro::Task<> onToolChanged(Json tool);
    void onFrequencyChanged(qint64 value);
    void setFilterValue(const QString& key, Json value);

    // The actions.
    QCoro::Task<> onCreateReportPressed();
    QCoro::Task<> onEditReportPressed();
    QCoro::Task<> startEditing(Json row);
    void cancelEditing();
    QCoro::Task<> onTestReport(qint64 frequency);
    QCoro::Task<> onDeleteTool(Json row);

    // The loads.
    QCoro::Task<> initPageData();
    QCoro::Task<> fetchAvailableTools();
    QCoro::Task<> fetchReports();
    QCoro::Task<> fetchJiraBoards();
    QCoro::Task<> reloadDynamicFiltersForCurrentTool();
    void loadConnectedSources();

    void setLoading(bool loading);
    void showPopup(const QString& title, const QString& message);
    // Brings both tabs in line with the state.
    void redraw();

    // The shared sign-in state, taken once and not observed.
    AuthProvider& m_auth;
    bool m_isLoading = false;
    QStringList m_connectedSources;
    report_rules::AvailableTools m_catalogue;
    ReportForm m_form;
    // Shared with the report list, which reads its rows where they stand.
    SharedReports m_reports = std::make_shared<const Json>(Json::array());
    bool m_reportsLoading = false;
    // Counts the replacements of the reports and of the tools, which the list's rows are made of.
    quint64 m_reportsRevision = 0;

    SettingsPageFrame* m_frame;
    QTabBar* m_tabBar;
    QStackedWidget* m_tabPages;
    ReportFormTab* m_formTab;
    ReportListTab* m_listTab;
};
