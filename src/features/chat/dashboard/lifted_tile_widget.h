#pragma once

#include "components/box_shadow.h"
#include "core/dashboard_chart_tile.h"

#include <QImage>
#include <QWidget>

class ChartWidget;
class QVariantAnimation;

// The copy of a lifted dashboard tile that follows the pointer: its chart view (without drag
// handle and remove button) at 0.85 opacity on a card that rises to elevation 8 in 200 ms once
// shown. The widget is larger than the card by the room its shadow needs; the chart carries the
// opacity, the widget the shadow (a widget takes only one graphics effect, so the shadow is
// painted here). It lets every mouse event through to what lies beneath.
class LiftedTileWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kElevation = 8;
    static constexpr int kRadius = 12;
    static constexpr int kRaiseMs = 200;
    static constexpr qreal kOpacity = 0.85;

    LiftedTileWidget(const DashboardChartTile& tile, QSize cardSize, QWidget* parent);

    ChartWidget* chart() const { return m_chart; }
    // The card within the widget; the rest is room for the shadow.
    QRect cardRect() const { return contentsRect(); }
    void setCardSize(QSize size);
    // Places the card's top left corner at a point of the parent.
    void moveCardTo(QPoint topLeft);

    // From 0 (flat) to 1 (fully raised).
    qreal raiseLevel() const { return m_level; }
    bool isRaising() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QImage& shadowImage();

    ChartWidget* m_chart;
    QVariantAnimation* m_raise;
    qreal m_level = 0;
    BoxShadowPainter m_painter;
    // The shadow with the card cut out of it (the card is translucent), kept while neither the
    // size nor the level changes: the widget repaints on every move of the pointer.
    QImage m_shadow;
    qreal m_shadowLevel = -1;
};
