/*
 * Shows one chart over the whole window through the context's OverlayHost. The dialog asks for the
 * largest possible size, so it fills the overlay. Its layout stacks the title column, the axis
 * caption and the chart built by ChartWidget, and the chart takes all spare height. The close
 * button sits outside the layout: each resize moves it to the top right. A click dismisses the
 * overlay layer that open() recorded.
 */
#include "features/chat/charts/chart_fullscreen_dialog.h"

#include "components/overlay_host.h"
#include "features/chat/charts/chart_card_parts.h"
#include "features/chat/charts/chart_plot_widget.h"
#include "features/chat/charts/chart_widget.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace chart_card_parts;

namespace {

constexpr int kCloseSize = 24;
constexpr int kCloseInset = 8;

} // namespace

ChartFullscreenDialog* ChartFullscreenDialog::open(QWidget* context,
                                                   const DashboardChartTile& tile) {
    OverlayHost* host = OverlayHost::of(context);
    // Without a host nothing is created and null is returned.
    if (!host)
        return nullptr;
    auto* dialog = new ChartFullscreenDialog(tile);
    // The layer is stored only after construction. It is held through a QPointer, so the close
    // handler sees null once the layer is gone.
    dialog->m_layer = host->open(dialog, OverlayOptions{});
    return dialog;
}

ChartFullscreenDialog::ChartFullscreenDialog(const DashboardChartTile& tile)
    : ChartDialogPanel(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
    const AppTheme& theme = darkTheme();
    setObjectName(QStringLiteral("chartFullscreenDialog"));
    setAccessibleName(tile.title);
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is reduced by kLabelOverflow, so the chart's axis labels can hang into it.
    layout->setContentsMargins(24, 24, 48, 24 - ChartPlotWidget::kLabelOverflow);
    layout->setSpacing(0);
    layout->addLayout(titleColumn(tile, theme.text.titleLarge, this));
    layout->addSpacing(8);
    QLabel* caption =
        textLabel(ChartWidget::axisCaption(tile), theme.text.bodySmall, Qt::white, this);
    caption->setObjectName(QStringLiteral("axisCaption"));
    layout->addWidget(caption);
    layout->addSpacing(24);
    m_chart = ChartWidget::buildChart(tile, this);
    // Stretch 1: the chart takes whatever height the title and caption leave.
    layout->addWidget(m_chart, 1);

    QColor iconColour(Qt::white);
    iconColour.setAlphaF(0.7);
    m_closeButton = iconButton(app_icons::icon(AppIcon::close, kCloseSize, iconColour), kCloseSize,
                               QStringLiteral("Close"), this);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_layer)
            m_layer->dismiss();
    });
}

void ChartFullscreenDialog::resizeEvent(QResizeEvent* event) {
    ChartDialogPanel::resizeEvent(event);
    // The button is not in the layout, so it is placed by hand on each resize and raised to stay
    // above the chart.
    m_closeButton->move(width() - kCloseInset - kCloseSize, kCloseInset);
    m_closeButton->raise();
}
