#include "features/chat/dashboard/dashboard_cell.h"

#include "features/chat/charts/chart_widget.h"
#include "features/chat/dashboard/dashboard_icons.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// The cards of empty cells and placeholders: surface dim, lifted one step off the page by a
// faint dark edge.
void paintCard(QPainter& p, const QRectF& rect) {
    const AppTheme& theme = darkTheme();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(rect.translated(0, 1), DashboardCell::kRadius, DashboardCell::kRadius);
    p.setBrush(theme.colors.surfaceDim);
    p.drawRoundedRect(rect, DashboardCell::kRadius, DashboardCell::kRadius);
}

} // namespace

DashboardCell::DashboardCell(int index, const DashboardChartTile* tile,
                             std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_index(index) {
    setObjectName(QStringLiteral("dashboardCell%1").arg(index));
    if (!tile) {
        setAccessibleName(tr("Empty tile"));
        return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    m_chart = new ChartWidget(*tile, std::move(onRemove), true, this);
    layout->addWidget(m_chart);
    m_hoverFade = new QVariantAnimation(this);
    m_hoverFade->setDuration(200);
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverLevel = value.toReal();
        update();
    });
}

void DashboardCell::setLifted(bool lifted) {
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
    m_hoverFade->stop();
    m_hoverFade->setStartValue(m_hoverLevel);
    m_hoverFade->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverFade->start();
}

void DashboardCell::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    if (!m_chart) {
        paintCard(p, card);
        p.setFont(theme.text.bodySmall);
        p.setPen(withAlpha(theme.colors.onInverseSurface, 80));
        p.drawText(card, Qt::AlignCenter, tr("Empty tile"));
        return;
    }
    if (m_lifted) {
        paintCard(p, card);
        p.setPen(QPen(withAlpha(theme.colors.primary, 120), kBorder));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card, kRadius, kRadius);
        const int size = 40;
        dashboard_icons::move(size, QColor(255, 255, 255, 60))
            .paint(&p, QRect(rect().center() - QPoint(size / 2, size / 2), QSize(size, size)));
        return;
    }
    if (m_hoverLevel > 0) {
        p.setPen(QPen(withAlpha(theme.colors.primary, int(255 * m_hoverLevel)), kBorder));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card, kRadius, kRadius);
    }
}
