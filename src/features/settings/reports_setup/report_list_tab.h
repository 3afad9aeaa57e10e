#pragma once

#include "core/json.h"

#include <QList>
#include <QWidget>

#include <functional>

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

    void showReports(const Json& reports, const Json& availableTools, bool loading);

    IconButtonWidget* refreshButton() const { return m_refresh; }
    ReportTableView* table() const { return m_table; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* progress() const;
    // What the body shows: the progress indicator, the table or the empty text.
    QWidget* shownBody() const;
    const QList<RoundButtonWidget*>& testButtons() const { return m_testButtons; }

private:
    IconButtonWidget* m_refresh;
    QStackedWidget* m_body;
    ReportTableView* m_table;
    QLabel* m_empty;
    QWidget* m_testRow;
    QHBoxLayout* m_testLayout;
    QList<RoundButtonWidget*> m_testButtons;
    // The label and frequency of each test button, to rebuild them only when they change.
    QList<std::pair<QString, qint64>> m_tests;
};
