#pragma once

#include "core/dashboard_chart_point.h"
#include "features/chat/charts/chart_dot_stamps.h"
#include "features/chat/charts/chart_scale.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// The plot of a line or bar chart: value axis at the left, horizontal-axis labels below, grid,
// the series, and a tooltip for the point or bar under the pointer. The value range and the
// labels are worked out once per change of points, the labels' lines once per slot width, and
// everything but the pointer's mark is drawn into an image once per change of points, size or
// animation step: a repaint copies it and draws the mark and tooltip over it, whatever the
// number of points. Finding the point under the pointer is constant. Where there are more
// points than pixel columns, each column is drawn once from what falls into it (the spans of
// the line and the bars, one label), which looks the same as drawing every point.
// A change of points blends from the old values to the new ones in 150 ms.
class ChartPlotWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 150;
    // Turned date labels reach below the band reserved for them: the plot keeps this much
    // room under it (taken from its container's padding) to draw them whole.
    static constexpr int kLabelOverflow = 12;

    ChartPlotWidget(chart_scale::ChartKind kind, QList<DashboardChartPoint> points,
                    QWidget* parent = nullptr);

    chart_scale::ChartKind kind() const { return m_kind; }
    const QList<DashboardChartPoint>& points() const { return m_points; }
    void setPoints(QList<DashboardChartPoint> points);
    bool isAnimating() const;

    // Where things are drawn at the current size (for the tooltips, and for tests).
    QRectF plotRect() const;
    QPointF pointPosition(int index) const;
    // The box of the horizontal-axis label of a point, before it is turned.
    QRectF labelBox(int index) const;
    // The point or bar whose tooltip a pointer at `position` shows.
    std::optional<int> hitTest(const QPointF& position) const;
    std::optional<int> hoveredIndex() const { return m_hovered; }

    QSize sizeHint() const override { return {400, 260}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The values and range drawn now: the new ones, or a blend while animating.
    double shownValue(int index) const;
    chart_scale::ValueRange shownRange() const;
    double yToPixel(double value) const;
    double barWidthSlot() const;
    // The point standing nearest to a horizontal position.
    int nearestIndex(double x) const;
    // More points than device pixel columns across the plot.
    bool isDense() const;
    // The lines a label is drawn in, kept per slot width.
    QStringList labelLinesOf(int index) const;
    QRectF barRect(int index, double base) const;
    double barBase() const;
    // Where the hovered point's mark and tooltip are drawn.
    QRect hoverArea(int index) const;
    QRectF tooltipBox(int index) const;

    // Everything but the pointer's mark and tooltip, at the current size and animation step.
    const QImage& layer();
    void forgetLayer();
    void paintGrid(QPainter& p, const chart_scale::ValueRange& range, double step) const;
    void paintValueLabels(QPainter& p, const chart_scale::ValueRange& range, double step) const;
    void paintAxisLabels(QPainter& p) const;
    void paintLine(QPainter& p, const QList<QPointF>& positions);
    // Where the line and its dots may reach, a little beyond the plot.
    QRectF lineClip() const;
    void paintDenseLine(const QList<QPointF>& positions);
    void paintBars(QPainter& p) const;
    void paintDenseBars();
    void paintDot(QPainter& p, QPointF at, double radius) const;
    void paintHoverMark(QPainter& p, int index);
    void restoreDenseBarsOver(QPainter& p, int index, const QRectF& bar, double base) const;
    void paintTooltip(QPainter& p, int index) const;

    chart_scale::ChartKind m_kind;
    QList<DashboardChartPoint> m_points;
    chart_scale::ValueRange m_range;         // of m_points, worked out once per change
    QList<chart_scale::XAxisLabel> m_labels; // of m_points, worked out once per change
    mutable QHash<int, QStringList> m_lines; // of the labels, for the slot width below
    mutable double m_linesSlot = -1;
    QImage m_layer;
    bool m_layerStale = true;
    ChartDotStamps m_stamps; // the dots of dense lines
    QList<double> m_fromValues;
    chart_scale::ValueRange m_fromRange;
    double m_progress = 1;
    QVariantAnimation* m_animation;
    std::optional<int> m_hovered;
};
