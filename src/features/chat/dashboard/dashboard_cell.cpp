/*
 * Draws one dashboard cell in one of three looks, chosen in paintEvent: an empty card with a
 * centred label when there is no tile, a bordered placeholder with a move glyph while the tile is
 * lifted, and otherwise the chart widget with a primary frame whose opacity follows m_hoverLevel.
 * setLifted hides the chart so the placeholder shows instead. setHovered runs a QVariantAnimation
 * from the current level to 0 or 1, and each step stores the level and repaints. A cell built
 * without a tile has no chart and no animation, so both setters return at once for it.
 */
#include "features/chat/dashboard/dashboard_cell.h"

#include "components/box_shadow.h"
#include "components/elevation.h"
#include "features/chat/charts/chart_widget.h"
#include "features/chat/dashboard/dashboard_icons.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Returns a copy with the given alpha; the caller's colour is taken by value and stays as it was.
QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace

DashboardCell::DashboardCell(int index, const DashboardChartTile* tile,
                             std::function<void()> onRemove, BoxShadowPainter& shadows,
                             QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_shadows(shadows) {
    // The object name carries the index, so index 3 gives "dashboardCell3".
    setObjectName(QStringLiteral("dashboardCell%1").arg(index));
    // An empty cell stops here: m_chart and m_hoverFade stay nullptr, which hasTile, both setters,
    // hideEvent and paintEvent test for.
    if (!tile) {
        setAccessibleName(tr("Empty tile"));
        return;
    }
    auto* layout = new QVBoxLayout(this);
    // The kBorder margin on every side leaves the room in which paintEvent draws the hover frame
    // around the chart.
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    // The removal callback is handed on to the chart widget; the cell itself never calls it.
    m_chart = new ChartWidget(*tile, std::move(onRemove), true, this);
    layout->addWidget(m_chart);
    m_hoverFade = new QVariantAnimation(this);
    m_hoverFade->setDuration(kFadeMs);
    // Each animation step stores the current level, a real between the start and end values, and
    // schedules a repaint.
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverLevel = value.toReal();
        update();
    });
}

void DashboardCell::setLifted(bool lifted) {
    // Ignored for an empty cell and for a repeated value, so no repaint is queued when nothing
    // changes.
    if (!m_chart || lifted == m_lifted)
        return;
    m_lifted = lifted;
    m_chart->setVisible(!lifted);
    update();
}

void DashboardCell::setHovered(bool hovered) {
    if (!m_chart || hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Stopping first lets a fade turn back midway: a fade that reached 0.4 on its way up goes back
    // down from 0.4, not from 1.
    m_hoverFade->stop();
    const qreal target = hovered ? 1.0 : 0.0;
    if (!isVisible()) {
        // Nothing animates out of sight.
        m_hoverLevel = target;
        return;
    }
    m_hoverFade->setStartValue(m_hoverLevel);
    m_hoverFade->setEndValue(target);
    m_hoverFade->start();
}

void DashboardCell::hideEvent(QHideEvent* event) {
    // A fade cut short by hiding would leave the level partway; it is snapped to the end that
    // matches m_hovered, so the frame is right when the cell shows again.
    if (m_hoverFade && m_hoverFade->state() == QAbstractAnimation::Running) {
        m_hoverFade->stop();
        m_hoverLevel = m_hovered ? 1.0 : 0.0;
    }
    QWidget::hideEvent(event);
}

// The cards of empty cells and placeholders: surface dim at elevation 1, as large as the chart's
// card in a cell with a tile. The room below it holds the shadow.
void DashboardCell::paintCard(QPainter& p, const QRectF& card) {
    // The shadows are painted first, so the card covers their inner part.
    for (const BoxShadow& shadow : elevationShadows(1))
        m_shadows.paint(p, card, kRadius, shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surfaceDim);
    p.drawRoundedRect(card, kRadius, kRadius);
}

void DashboardCell::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The chart's card: inside the frame's border, 2 above the bottom for its own edge.
    const QRectF card = QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -2 * kBorder);
    // With kBorder 2 the card is inset 2 px on the left, top and right and 4 px at the bottom.
    if (!m_chart) {
        paintCard(p, card);
        p.setFont(theme.text.bodySmall);
        // Alpha 80 of 255 keeps the label faint against the dim card.
        p.setPen(withAlpha(theme.colors.onInverseSurface, 80));
        p.drawText(card, Qt::AlignCenter, tr("Empty tile"));
        return;
    }
    if (m_lifted) {
        paintCard(p, card);
        // The border lies inside the card.
        const qreal inset = kBorder / 2.0;
        p.setPen(QPen(withAlpha(theme.colors.primary, 120), kBorder));
        p.setBrush(Qt::NoBrush);
        // A 2 px stroke is centred on its path, so with an inset of 1 and a radius of 11 the
        // stroke's outer edge follows the card's own 12 px corners.
        p.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), kRadius - inset,
                          kRadius - inset);
        // The glyph's top-left is the card's centre less 20 in each direction, so the 40 px glyph
        // is centred.
        const int size = 40;
        dashboard_icons::move(size, QColor(255, 255, 255, 60))
            .paint(&p,
                   QRect(card.center().toPoint() - QPoint(size / 2, size / 2), QSize(size, size)));
        return;
    }
    // At level 0 nothing is drawn, so a resting cell shows only its chart.
    if (m_hoverLevel > 0) {
        // The frame's border, around the chart's card.
        const qreal inset = kBorder / 2.0;
        // The alpha follows the fade: level 0.5 gives int(127.5) = 127 of 255.
        p.setPen(QPen(withAlpha(theme.colors.primary, int(255 * m_hoverLevel)), kBorder));
        p.setBrush(Qt::NoBrush);
        // The stroke covers the 2 px between the widget's edge and the card; a radius of 13 on its
        // centre line puts its inner edge at 12, matching the card's corners.
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius + inset,
                          kRadius + inset);
    }
}
