#pragma once

#include "core/dashboard_chart_tile.h"
#include "features/chat/charts/chart_dialog_panel.h"

#include <QPointer>

class OverlayLayer;
class QToolButton;

// One chart filling the window (24 from its edges): title, data source, axis caption and the
// chart, with a close button at the top right.
class ChartFullscreenDialog : public ChartDialogPanel {
    Q_OBJECT

public:
    // Opens over the window of the context widget.
    static ChartFullscreenDialog* open(QWidget* context, const DashboardChartTile& tile);

    QToolButton* closeButton() const { return m_closeButton; }
    QWidget* chart() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit ChartFullscreenDialog(const DashboardChartTile& tile);

    QToolButton* m_closeButton;
    QWidget* m_chart;
    QPointer<OverlayLayer> m_layer;
};
