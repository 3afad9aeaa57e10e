#pragma once

#include "core/dashboard_chart_tile.h"
#include "features/chat/charts/chart_dialog_panel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class AuthProvider;
class ChartWidget;
class OverlayLayer;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TextHoverButton;

// The charts of an answer in a dialog: the one chart, or a searchable "Select graph" list over
// the chart chosen, with "Add to dashboard" and "Close" below. Pinning posts "dash" events:
// with one chart every event of the answer; with several the event that carried the chosen
// chart, offered only on that event's first chart.
class ChartsDialog : public ChartDialogPanel {
    Q_OBJECT

public:
    // Opens over the window of the context widget; nothing without charts.
    static ChartsDialog* open(QWidget* context, QList<DashboardChartTile> charts,
                              QStringList chartEvents, AuthProvider& auth);

    int selectedIndex() const { return m_selected; }
    // Shows the chart at the index (an index outside the charts changes nothing).
    void select(int index);

    QComboBox* graphSelector() const { return m_selector; }
    ChartWidget* chartView() const { return m_chart; }
    QPushButton* addButton() const { return m_addButton; }
    TextHoverButton* closeButton() const { return m_closeButton; }
    // The events that "Add to dashboard" posts now; empty when it is disabled.
    QStringList eventsToPost() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChartsDialog(QList<DashboardChartTile> charts, QStringList chartEvents, AuthProvider& auth);
    void addToDashboard();
    void showChart();

    QList<DashboardChartTile> m_charts;
    QStringList m_chartEvents;
    AuthProvider& m_auth;
    int m_selected = 0;
    QComboBox* m_selector = nullptr;
    QLabel* m_selectorLabel = nullptr; // "Select graph", on the selector's outline
    QVBoxLayout* m_chartHolder;
    ChartWidget* m_chart = nullptr;
    QPushButton* m_addButton;
    TextHoverButton* m_closeButton;
    QPointer<OverlayLayer> m_layer;
};
