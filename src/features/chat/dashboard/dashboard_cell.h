#pragma once

#include "core/dashboard_chart_tile.h"

#include <QWidget>

#include <functional>

class BoxShadowPainter;
class ChartWidget;
class QPainter;
class QVariantAnimation;

// One of the dashboard's six cells: an "Empty tile" card, or the chart of a tile in a frame with
// corners of radius 12. While its tile is lifted it shows a placeholder; while an acceptable tile
// hovers over it its frame fades a primary border in. The cards of empty cells and placeholders
// stand at elevation 1; their shadows come from a painter the cells share, as all have one size.
class DashboardCell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 12;
    static constexpr int kBorder = 2;
    static constexpr int kFadeMs = 200;

    // Without a tile the cell is an empty one. `shadows` must outlive the cell.
    DashboardCell(int index, const DashboardChartTile* tile, std::function<void()> onRemove,
                  BoxShadowPainter& shadows, QWidget* parent = nullptr);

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
    void hideEvent(QHideEvent* event) override;

private:
    void paintCard(QPainter& p, const QRectF& card);

    int m_index;
    BoxShadowPainter& m_shadows;
    ChartWidget* m_chart = nullptr;
    bool m_lifted = false;
    bool m_hovered = false;
    qreal m_hoverLevel = 0;
    QVariantAnimation* m_hoverFade = nullptr;
};
