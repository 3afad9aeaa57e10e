#pragma once

#include "core/json.h"
#include "features/settings/reports_setup/report_rows_model.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class IconButtonWidget;
class ProgressIndicatorWidget;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class ReportTableView;
class RoundButtonWidget;

// The "View Reports" tab: the rows of every report's tools, a refresh button, and a test button
// per report. It shows what the page gives it and hands the user's actions back.
class ReportListTab : public QWidget {
    Q_OBJECT

public:
    std::function<void()> onRefresh;
    std::function<void(const Json& row)> onEdit;
    std::function<void(const Json& row)> onRemove;
    std::function<void(qint64 frequency)> onTest;

    explicit ReportListTab(QWidget* parent = nullptr);

    // Shows the reports' rows and test buttons, rebuilt only when the revision (of the reports
    // and tools the page holds) differs from the one shown: a redraw for another reason costs
    // nothing however long the list.
    void showReports(const SharedReports& reports, const Json& availableTools, quint64 revision,
                     bool loading);

    IconButtonWidget* refreshButton() const { return m_refresh; }
    ReportTableView* table() const { return m_table; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* progress() const;
    // What the body shows: the progress indicator, the table or the empty text.
    QWidget* shownBody() const;
    const QList<RoundButtonWidget*>& testButtons() const { return m_testButtons; }

private:
    void showTestButtons(const Json& reports);

    IconButtonWidget* m_refresh;
    QStackedWidget* m_body;
    ReportTableView* m_table;
    QLabel* m_empty;
    QWidget* m_testRow;
    QHBoxLayout* m_testLayout;
    QList<RoundButtonWidget*> m_testButtons;
    // The label and frequency of each test button, to rebuild them only when they change.
    QList<std::pair<QString, qint64>> m_tests;
    std::optional<quint64> m_shownRevision;
};
