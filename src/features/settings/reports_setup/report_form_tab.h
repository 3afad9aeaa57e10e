#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class RoundButtonWidget;
class SearchableDropDown;

// The widgets of the "Create Report" tab, top to bottom in a scrolling column: the heading and
// its line, the source, board, sprint, tenant and tool drop-downs, the chosen tool's filters,
// the frequency, then the buttons below the column. The page fills them from its state.
class ReportFormTab : public QWidget {
    Q_OBJECT

public:
    explicit ReportFormTab(QWidget* parent = nullptr);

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
    QVBoxLayout* filterLayout() const { return m_filterLayout; }
    RoundButtonWidget* cancelButton() const { return m_cancel; }
    RoundButtonWidget* submitButton() const { return m_submit; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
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
};
