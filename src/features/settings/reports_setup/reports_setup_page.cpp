#include "features/settings/reports_setup/reports_setup_page.h"

#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/underline_tab_bar.h"
#include "core/task_utils.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/report_filter_controls.h"
#include "features/settings/reports_setup/report_form_tab.h"
#include "features/settings/reports_setup/report_list_tab.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/users/permissions/permission_members.h"
#include "providers/auth_provider.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace report_rules;

namespace {

constexpr char kAtlassian[] = "atlassian";

// The position of the value in the list, or -1.
int indexIn(const Json& list, const std::optional<Json>& value) {
    if (!value || !list.is_array())
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == *value)
            return int(i);
    }
    return -1;
}

// Sets the drop-down's items only when they changed, so a redraw leaves an open list open.
void showItems(SearchableDropDown* field, const QStringList& labels, int current) {
    if (field->property("itemLabels").toStringList() != labels || field->count() != labels.size()) {
        QList<SearchableDropDown::Item> items;
        for (const QString& label : labels)
            items.append({label, {label}});
        field->setItems(items);
        field->setProperty("itemLabels", labels);
    }
    field->setCurrentIndex(current);
}

QStringList labelsOf(const Json& list, const char* key, const QString& fallback) {
    QStringList labels;
    for (const Json& entry : list)
        labels.append(textOr(entry, key, fallback));
    return labels;
}

} // namespace

ReportsSetupPage::ReportsSetupPage(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth) {
    setAccessibleName(tr("Report Setup"));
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
    m_form = new ReportFormTab(m_tabPages);
    m_list = new ReportListTab(m_tabPages);
    m_tabPages->addWidget(m_form);
    m_tabPages->addWidget(m_list);
    column->addWidget(m_tabPages, 1);
    connect(m_tabBar, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    connect(m_form->sourceField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && index < m_connectedSources.size())
            onSourceChanged(m_connectedSources[index]);
    });
    connect(m_form->boardField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_jiraBoards.size())
            onJiraBoardChanged(m_jiraBoards[std::size_t(index)]);
    });
    connect(m_form->sprintField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_sprints.size())
            onSprintChanged(m_sprints[std::size_t(index)]);
    });
    connect(m_form->tenantField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_sourceTenants.size())
            onTenantChanged(m_sourceTenants[std::size_t(index)]);
    });
    connect(m_form->toolField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_sourceTools.size())
            startDetached(onToolChanged(m_sourceTools[std::size_t(index)]),
                          "Choosing a report tool failed");
    });
    connect(m_form->frequencyField(), &SearchableDropDown::chosen, this, [this](int index) {
        if (index < 0 || std::size_t(index) >= m_frequencyChoices.size())
            return;
        if (const auto value = integerMember(m_frequencyChoices[std::size_t(index)], "value"))
            onFrequencyChanged(*value);
    });
    m_form->cancelButton()->setOnPressed([this] { cancelEditing(); });
    m_form->submitButton()->setOnPressed([this] {
        if (m_editingRow)
            startDetached(onEditReportPressed(), "Saving the report tool failed");
        else
            startDetached(onCreateReportPressed(), "Adding the report tool failed");
    });
    m_list->onRefresh = [this] {
        startDetached(fetchReports(), "Loading the reports failed");
    };
    m_list->onEdit = [this](const Json& row) {
        startDetached(startEditing(row), "Editing the report tool failed");
    };
    m_list->onRemove = [this](const Json& row) {
        startDetached(onDeleteTool(row), "Removing the report tool failed");
    };
    m_list->onTest = [this](qint64 frequency) {
        startDetached(onTestReport(frequency), "Sending a test report failed");
    };

    m_frame = new SettingsPageFrame(settings_frame::reportsSetup, content,
                                    backActionOf(router, settings_frame::reportsSetup), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);

    loadConnectedSources();
    startDetached(initPageData(), "Loading the report setup failed");
}

ReportFilterControl* ReportsSetupPage::filterControl(const QString& key) const {
    for (ReportFilterControl* control : m_filterControls) {
        if (control->key() == key)
            return control;
    }
    return nullptr;
}

void ReportsSetupPage::loadConnectedSources() {
    m_connectedSources.clear();
    const auto& map = m_auth.sourceAuthorisations();
    if (map && map->is_object()) {
        for (const auto& [key, record] : map->items())
            m_connectedSources.append(json::toQString(key));
    }
    redraw();
}

void ReportsSetupPage::setLoading(bool loading) {
    m_isLoading = loading;
    redraw();
}

void ReportsSetupPage::redraw() {
    m_frame->setBusy(m_isLoading);
    redrawForm();
    m_list->showReports(m_reports, m_availableTools, m_reportsRevision, m_reportsLoading);
}

void ReportsSetupPage::redrawForm() {
    const bool editing = m_editingRow.has_value();
    m_tabBar->setTabText(0, editing ? tr("Edit Report") : tr("Create Report"));
    m_form->heading()->setText(editing ? tr("Edit report") : tr("Reports setup"));
    m_form->intro()->setText(editing ? tr("Modify the settings for this report tool.")
                                     : tr("Use the below dropdowns to configure your report."));

    QStringList sourceLabels;
    for (const QString& key : m_connectedSources)
        sourceLabels.append(permission_members::formatText(key));
    showItems(m_form->sourceField(), sourceLabels,
              m_selectedSource ? int(m_connectedSources.indexOf(*m_selectedSource)) : -1);
    m_form->sourceField()->setEnabled(!m_connectedSources.isEmpty());

    m_form->boardField()->setVisible(m_selectedSource == QLatin1String(kAtlassian));
    QStringList boardLabels;
    for (const Json& board : m_jiraBoards)
        boardLabels.append(boardDisplayName(board));
    showItems(m_form->boardField(), boardLabels, indexIn(m_jiraBoards, m_selectedBoard));
    m_form->boardField()->setEnabled(!m_jiraBoards.empty());

    m_form->sprintField()->setVisible(!m_sprints.empty());
    showItems(m_form->sprintField(), labelsOf(m_sprints, "name", tr("Unknown")),
              indexIn(m_sprints, m_selectedSprint));

    m_form->tenantField()->setVisible(!m_sourceTenants.empty());
    showItems(m_form->tenantField(), labelsOf(m_sourceTenants, "tenant_name", tr("Unknown")),
              indexIn(m_sourceTenants, m_selectedTenant));

    QStringList toolLabels;
    for (const Json& tool : m_sourceTools)
        toolLabels.append(toolDisplayName(tool));
    showItems(m_form->toolField(), toolLabels, indexIn(m_sourceTools, m_selectedTool));
    m_form->toolField()->setEnabled(!m_sourceTools.empty());

    rebuildFilterControls();
    for (ReportFilterControl* control : m_filterControls) {
        const std::string key = json::toStd(control->key());
        FilterState state;
        if (const auto it = m_filterValues.find(key); it != m_filterValues.end())
            state.value = &*it;
        if (const auto it = m_dynamicOptions.find(key); it != m_dynamicOptions.end())
            state.options = *it;
        state.loading = m_dynamicLoading.value(control->key());
        if (const auto it = m_dynamicErrors.constFind(control->key()); it != m_dynamicErrors.cend())
            state.error = *it;
        control->showState(state);
    }

    int frequencyIndex = -1;
    for (std::size_t i = 0; i < m_frequencyChoices.size(); ++i) {
        if (m_selectedFrequency &&
            integerMember(m_frequencyChoices[i], "value") == *m_selectedFrequency) {
            frequencyIndex = int(i);
            break;
        }
    }
    showItems(m_form->frequencyField(), labelsOf(m_frequencyChoices, "label", QString()),
              frequencyIndex);
    m_form->frequencyField()->setEnabled(m_selectedTool.has_value());

    m_form->cancelButton()->setVisible(editing);
    m_form->submitButton()->setLabel(editing ? tr("Save changes") : tr("Add tool"));
    m_form->submitButton()->setEnabledFlag(m_selectedFrequency.has_value());
}

void ReportsSetupPage::rebuildFilterControls() {
    if (m_filterControlsTool == m_selectedTool)
        return;
    m_filterControlsTool = m_selectedTool;
    for (ReportFilterControl* old : m_filterControls) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_filterControls.clear();
    const Json* options = m_selectedTool ? filterOptionsOf(*m_selectedTool) : nullptr;
    m_form->filterArea()->setVisible(options != nullptr);
    if (!options)
        return;
    for (const auto& [key, option] : options->items()) {
        ReportFilterControl* control = ReportFilterControl::create(
            json::toQString(key), option,
            [this](const QString& changed, Json value) {
                setFilterValue(changed, std::move(value));
            },
            m_form->filterArea());
        if (!control)
            continue;
        m_form->filterLayout()->addWidget(control);
        m_filterControls.append(control);
    }
    m_form->filterArea()->setVisible(!m_filterControls.isEmpty());
}
