#pragma once

#include "core/dashboard_chart_tile.h"

#include <QWidget>

#include <functional>

class QToolButton;

// One chart tile as a card: title, data source and buttons in the header, the axis caption,
// then the line or bar chart (or a note for the kinds it cannot draw). Used in the charts
// dialog of a message and in the dashboard's cells.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    // A remove button is shown only with `onRemove`; the drag handle only when asked for.
    explicit ChartWidget(DashboardChartTile tile, std::function<void()> onRemove = {},
                         bool showDragHandle = false, QWidget* parent = nullptr);

    const DashboardChartTile& tile() const { return m_tile; }

    // The chart of a tile as both the card and the full-window view show it: the plot for
    // bar and line charts, else "Unsupported chart type: " and the kind's name.
    static QWidget* buildChart(const DashboardChartTile& tile, QWidget* parent = nullptr);
    // "x vs y".
    static QString axisCaption(const DashboardChartTile& tile);

    // Opens the chart in a dialog filling the window.
    void _showFullscreen();

    QToolButton* fullscreenButton() const { return m_fullscreenButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QWidget* chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardChartTile m_tile;
    std::function<void()> m_onRemove;
    QToolButton* m_fullscreenButton;
    QToolButton* m_removeButton = nullptr;
    QWidget* m_chart;
};
