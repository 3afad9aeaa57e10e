#pragma once

#include "features/chat/charts/dashboard_chart_tile.h"

#include <QWidget>

#include <functional>

class ChartWidget;
class QVariantAnimation;

// One of the dashboard's six cells: an "Empty tile" card, or the chart of a tile in a frame with
// corners of radius 12. While its tile is lifted it shows a placeholder; while an acceptable tile
// hovers over it its frame fades a primary border in.
class DashboardCell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 12;
    static constexpr int kBorder = 2;

    // An empty cell without a tile.
    DashboardCell(int index, const DashboardChartTile* tile, std::function<void()> onRemove,
                  QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool hasTile() const { return m_chart != nullptr; }
    ChartWidget* chartView() const { return m_chart; }

    void setLifted(bool lifted);
    bool isLifted() const { return m_lifted; }
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // 0 without the border, 1 with it fully shown.
    qreal hoverLevel() const { return m_hoverLevel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    ChartWidget* m_chart = nullptr;
    bool m_lifted = false;
    bool m_hovered = false;
    qreal m_hoverLevel = 0;
    QVariantAnimation* m_hoverFade = nullptr;
};
