/*
 * Draws the report-setup form: a scrolling column of a heading, an intro line, drop-downs and the
 * chosen tool's filter controls, with the Cancel and submit buttons kept below the scroll area.
 * The constructor builds every widget once and empty. showForm then takes the whole form state on
 * each call and sets every field's items, current choice, visibility and enabled state from it. It
 * hands over to showFilters, which rebuilds the filter controls only when the tool changes and
 * otherwise just passes each filter's current state to the controls already there. Filter changes
 * leave through onFilterChange.
 */
#include "features/settings/reports_setup/report_form_tab.h"

#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/text_label.h"
#include "features/settings/reports_setup/report_filter_controls.h"
#include "features/settings/reports_setup/report_form.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/users/permissions/permission_members.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace report_rules;

namespace {

// The source key for which the board drop-down is shown; showForm compares form.source against it.
constexpr char kAtlassian[] = "atlassian";

// The position of the value in the list, or -1.
int indexIn(const Json& list, const std::optional<Json>& value) {
    // An absent value or a list that is not an array both give -1, which showItems passes on as
    // the current index.
    if (!value || !list.is_array())
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Entries are compared whole with Json ==, and the first equal entry wins, so with
        // duplicates the earlier index is returned.
        if (list[i] == *value)
            return int(i);
    }
    return -1;
}

// Sets the drop-down's items only when they changed, so a redraw leaves an open list open.
void showItems(SearchableDropDown* field, const QStringList& labels, int current) {
    // The labels last set are kept in the "itemLabels" property. The count check also catches
    // items changed since then. For example, with ["A","B"] stored and a count of 2, the same
    // labels skip setItems and only the current index is set.
    if (field->property("itemLabels").toStringList() != labels || field->count() != labels.size()) {
        QList<SearchableDropDown::Item> items;
        for (const QString& label : labels)
            items.append({label, {label}});
        field->setItems(items);
        field->setProperty("itemLabels", labels);
    }
    // Set on every call, so the choice follows the form even when the items are kept.
    field->setCurrentIndex(current);
}

// One label per entry, in list order, so label positions line up with the positions indexIn
// returns.
QStringList labelsOf(const Json& list, const std::function<QString(const Json&)>& label) {
    QStringList labels;
    for (const Json& entry : list)
        labels.append(label(entry));
    return labels;
}

// Labels each entry through textOr on the given key, with the given fallback.
QStringList labelsOf(const Json& list, const char* key, const QString& fallback) {
    return labelsOf(list,
                    [key, &fallback](const Json& entry) { return textOr(entry, key, fallback); });
}

} // namespace

// Texts, items and visibility are left for showForm; the constructor only lays out the widgets and
// sets their look.
ReportFormTab::ReportFormTab(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // widgetResizable makes the content follow the area's width, and with the horizontal bar off
    // the column only ever scrolls vertically.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the form's fields, which scroll into view; the area itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left unfilled so the parent's background shows behind the fields.
    m_scroll->viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(m_scroll->verticalScrollBar(), 0, 2);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 0);
    column->setSpacing(15);

    QFont headingFont = theme.text.titleMedium;
    headingFont.setBold(true);
    m_heading = textLabel(QString(), headingFont, theme.colors.onSurface, content);
    column->addWidget(m_heading);
    m_intro = textLabel(QString(), theme.text.bodyMedium, theme.colors.onSurface, content);
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    column->addSpacing(10);

    // Each field is appended to the column as it is made, so the order of the calls below is the
    // order on screen.
    const auto field = [content, column](const QString& label) {
        auto* dropDown = new SearchableDropDown(label, content);
        column->addWidget(dropDown);
        return dropDown;
    };
    m_source = field(tr("Data source"));
    m_board = field(tr("Jira board"));
    m_sprint = field(tr("Sprint"));
    m_tenant = field(tr("Tenant"));
    m_tool = field(tr("Tool"));
    // Between the tool and the frequency; showFilters fills its layout with the controls of the
    // chosen tool.
    m_filterArea = new QWidget(content);
    m_filterLayout = new QVBoxLayout(m_filterArea);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    m_filterLayout->setSpacing(15);
    column->addWidget(m_filterArea);
    m_filterArea->hide(); // until a tool with filters is chosen
    m_frequency = field(tr("Frequency"));
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on; the card shows through
    outer->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(30, 15, 30, 30);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Made with no press handler here; it is shown only while a row is being edited.
    m_cancel = new RoundButtonWidget(tr("Cancel"), {}, true, this);
    m_cancel->setFixedWidth(140);
    buttons->addWidget(m_cancel);
    m_submit = new RoundButtonWidget(tr("Add tool"), {}, false, this);
    m_submit->setFixedWidth(220);
    buttons->addWidget(m_submit);
    outer->addLayout(buttons);
}

// Searches only the controls built for the current tool, so before showFilters has built any it
// returns nullptr.
ReportFilterControl* ReportFormTab::filterControl(const QString& key) const {
    for (ReportFilterControl* control : m_filterControls) {
        if (control->key() == key)
            return control;
    }
    return nullptr;
}

void ReportFormTab::showFromTop() {
    // The scroll goes back to the top first, so the first field is in view when it takes focus.
    m_scroll->verticalScrollBar()->setValue(0);
    m_source->setFocus(Qt::OtherFocusReason);
}

void ReportFormTab::showForm(const ReportForm& form, const QStringList& sources,
                             const Json& frequencies) {
    // An editing row switches the heading, the intro, Cancel's visibility and the submit label
    // together.
    const bool editing = form.editingRow.has_value();
    m_heading->setText(editing ? tr("Edit report") : tr("Reports setup"));
    m_intro->setText(editing ? tr("Modify the settings for this report tool.")
                             : tr("Use the below dropdowns to configure your report."));

    // The labels are formatted for display, but the index below is looked up among the raw keys.
    // Label i stays paired with key i.
    QStringList sourceLabels;
    for (const QString& key : sources)
        sourceLabels.append(permission_members::formatText(key));
    // For example, with sources ["x","y"] and form.source "y", the index is 1. A source that is
    // not in the list gives -1 from indexOf, and no source at all also gives -1.
    showItems(m_source, sourceLabels, form.source ? int(sources.indexOf(*form.source)) : -1);
    m_source->setEnabled(!sources.isEmpty());

    // With no source the optional compares unequal, so the board stays hidden. Its items are still
    // set while it is hidden.
    m_board->setVisible(form.source == QLatin1String(kAtlassian));
    showItems(m_board, labelsOf(form.boards, boardDisplayName), indexIn(form.boards, form.board));
    m_board->setEnabled(!form.boards.empty());

    // Sprints and tenants are hidden when their lists are empty, rather than disabled like the
    // board and tool.
    m_sprint->setVisible(!form.sprints.empty());
    showItems(m_sprint, labelsOf(form.sprints, "name", tr("Unknown")),
              indexIn(form.sprints, form.sprint));

    m_tenant->setVisible(!form.tenants.empty());
    showItems(m_tenant, labelsOf(form.tenants, "tenant_name", tr("Unknown")),
              indexIn(form.tenants, form.tenant));

    showItems(m_tool, labelsOf(form.tools, toolDisplayName), indexIn(form.tools, form.tool));
    m_tool->setEnabled(!form.tools.empty());

    // Called before the frequency is set, because it ends by chaining tab order from the tool
    // through the filters to the frequency.
    showFilters(form);

    // Frequencies are matched on their integer "value" member. The loop condition stops at once
    // when the form has no frequency. For example, for [{value:1},{value:7}] and frequency 7, the
    // index is 1.
    int frequencyIndex = -1;
    for (std::size_t i = 0; i < frequencies.size() && form.frequency; ++i) {
        if (integerMember(frequencies[i], "value") == *form.frequency) {
            frequencyIndex = int(i);
            break;
        }
    }
    showItems(m_frequency, labelsOf(frequencies, "label", QString()), frequencyIndex);
    // The frequency can only be chosen once a tool is set, and the submit button only once a
    // frequency is.
    m_frequency->setEnabled(form.tool.has_value());

    m_cancel->setVisible(editing);
    m_submit->setLabel(editing ? tr("Save changes") : tr("Add tool"));
    m_submit->setEnabledFlag(form.frequency.has_value());
}

void ReportFormTab::showFilters(const ReportForm& form) {
    // The same tool keeps its controls, so only their state below is refreshed.
    if (m_filtersTool != form.tool) {
        m_filtersTool = form.tool;
        for (ReportFilterControl* old : m_filterControls) {
            // A press on one of them may be what led here.
            old->hide();
            // Detached from the area at once, so they leave before the new controls are added.
            // Deletion waits for the event loop.
            old->setParent(nullptr);
            old->deleteLater();
        }
        m_filterControls.clear();
        // No tool, or a tool without filter options, leaves no controls, and the area is then
        // hidden below.
        if (const Json* options = form.tool ? filterOptionsOf(*form.tool) : nullptr) {
            for (const auto& [key, option] : options->items()) {
                // create can return nullptr for an option; such options are skipped and get no
                // control.
                ReportFilterControl* control = ReportFilterControl::create(
                    json::toQString(key), option,
                    [this](const QString& changed, Json value) {
                        if (onFilterChange)
                            onFilterChange(changed, std::move(value));
                    },
                    m_filterArea);
                if (!control)
                    continue;
                m_filterLayout->addWidget(control);
                m_filterControls.append(control);
            }
        }
        // Shown only when at least one control was built for the tool.
        m_filterArea->setVisible(!m_filterControls.isEmpty());
    }
    // Runs on every call, whether or not the controls were rebuilt. A filter missing from either
    // map keeps FilterState's defaults for that part.
    for (ReportFilterControl* control : m_filterControls) {
        FilterState state;
        if (const auto it = form.filterValues.find(json::toStd(control->key()));
            it != form.filterValues.end())
            state.value = &*it;
        if (const auto it = form.dynamic.constFind(control->key()); it != form.dynamic.cend()) {
            state.options = it->options;
            state.loading = it->loading;
            state.error = it->error;
        }
        control->showState(state);
    }
    // Tab takes the filters in reading order between the tool and the frequency, though their
    // controls and chips are made after the fields around them.
    QWidget* previous = m_tool;
    // Each focusable child of each control is linked after the previous one, starting from the
    // tool.
    for (ReportFilterControl* control : m_filterControls) {
        for (QWidget* part : control->findChildren<QWidget*>()) {
            if (part->focusPolicy() & Qt::TabFocus) {
                setTabOrder(previous, part);
                previous = part;
            }
        }
    }
    // With no filter controls this links the tool straight to the frequency.
    setTabOrder(previous, m_frequency);
}
