#pragma once

#include "core/json.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReportFilterControl;
class RoundButtonWidget;
class SearchableDropDown;
struct ReportForm;

// The widgets of the "Create Report" tab, top to bottom in a scrolling column: the heading and
// its line, the source, board, sprint, tenant and tool drop-downs, the chosen tool's filters,
// the frequency, then the buttons below the column. It draws the form the page holds; the
// page takes the user's choices from the drop-downs and the filters' changes through
// onFilterChange.
class ReportFormTab : public QWidget {
    Q_OBJECT

public:
    std::function<void(const QString& key, Json value)> onFilterChange;

    explicit ReportFormTab(QWidget* parent = nullptr);

    // Brings the widgets in line with the form, offering the sources and frequencies given.
    // It sets what they show without running the handlers of the user's own choices.
    void showForm(const ReportForm& form, const QStringList& sources, const Json& frequencies);
    // Shows the form from its top with the keyboard on its first field, as a row opened for
    // editing is read, however far the form was scrolled before.
    void showFromTop();

    QLabel* heading() const { return m_heading; }
    QLabel* intro() const { return m_intro; }
    SearchableDropDown* sourceField() const { return m_source; }
    SearchableDropDown* boardField() const { return m_board; }
    SearchableDropDown* sprintField() const { return m_sprint; }
    SearchableDropDown* tenantField() const { return m_tenant; }
    SearchableDropDown* toolField() const { return m_tool; }
    SearchableDropDown* frequencyField() const { return m_frequency; }
    // Where the filter controls go, between the tool and the frequency.
    QWidget* filterArea() const { return m_filterArea; }
    // The control of the chosen tool's filter, or nullptr.
    ReportFilterControl* filterControl(const QString& key) const;
    RoundButtonWidget* cancelButton() const { return m_cancel; }
    RoundButtonWidget* submitButton() const { return m_submit; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    // Builds the chosen tool's filter controls when the tool is another than they were built
    // for, then shows each filter's state.
    void showFilters(const ReportForm& form);

    QScrollArea* m_scroll;
    QLabel* m_heading;
    QLabel* m_intro;
    SearchableDropDown* m_source;
    SearchableDropDown* m_board;
    SearchableDropDown* m_sprint;
    SearchableDropDown* m_tenant;
    SearchableDropDown* m_tool;
    QWidget* m_filterArea;
    QVBoxLayout* m_filterLayout;
    SearchableDropDown* m_frequency;
    RoundButtonWidget* m_cancel;
    RoundButtonWidget* m_submit;
    // The tool whose filters the controls show.
    std::optional<Json> m_filtersTool;
    QList<ReportFilterControl*> m_filterControls;
};
