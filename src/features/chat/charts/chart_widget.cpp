/*
 * Builds a chart tile's card widget and paints its raised, rounded background. The constructor
 * lays out three parts: a header row, the "x vs y" caption, and the chart that buildChart makes.
 * The header holds the title column, an optional drag handle, a fullscreen button and, only when a
 * remove callback is given, a remove button. buildChart returns a ChartPlotWidget for bar and line
 * tiles and a centred text note for any other kind. paintEvent draws two offset dark layers before
 * the card face, so the bottom 2 pixels read as a shadow.
 */
#include "features/chat/charts/chart_widget.h"

#include "features/chat/charts/chart_card_parts.h"
#include "features/chat/charts/chart_fullscreen_dialog.h"
#include "features/chat/charts/chart_plot_widget.h"
#include "features/chat/chat_icons.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace chart_card_parts;

namespace {

// Gives the kind's text for the unsupported-chart note; unknown, and any value no case matches,
// falls through to the final "unknown".
QString kindName(DashboardGraphType type) {
    switch (type) {
    case DashboardGraphType::bar:
        return QStringLiteral("bar");
    case DashboardGraphType::line:
        return QStringLiteral("line");
    case DashboardGraphType::pie:
        return QStringLiteral("pie");
    case DashboardGraphType::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Plain white with the given alpha from 0 to 1, used to dim header icons: 0.38 for the drag
// handle, 0.7 for the buttons.
QColor whiteAt(double opacity) {
    QColor colour(Qt::white);
    colour.setAlphaF(opacity);
    return colour;
}

constexpr int kIconSize = 20;
// Shared by both shadow layers and the card face so that all their corners line up.
constexpr double kCornerRadius = 12;

} // namespace

ChartWidget::ChartWidget(DashboardChartTile tile, std::function<void()> onRemove,
                         bool showDragHandle, QWidget* parent)
    : QWidget(parent)
    , m_tile(std::move(tile))
    , m_onRemove(std::move(onRemove)) {
    const AppTheme& theme = darkTheme();
    // What a screen reader says of the card: its title, and the axis caption as description.
    setAccessibleName(m_tile.title);
    setAccessibleDescription(axisCaption(m_tile));
    auto* layout = new QVBoxLayout(this);
    // 16 inside the card; at the bottom the plot keeps part of it as room for turned labels,
    // and 2 more are the card's shadow.
    layout->setContentsMargins(16, 16, 16, 16 - ChartPlotWidget::kLabelOverflow + 2);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    // Stretch factor 1 gives the title column all spare width, which pushes the handle and the
    // buttons to the right edge.
    header->addLayout(titleColumn(m_tile, theme.text.titleMedium, this), 1);
    if (showDragHandle) {
        auto* handle = new QLabel(this);
        handle->setObjectName(QStringLiteral("dragHandle"));
        handle->setPixmap(chat_icons::icon(ChatIcon::dragHandle, kIconSize, whiteAt(0.38))
                              .pixmap(kIconSize, kIconSize));
        handle->setFixedSize(kIconSize, kIconSize);
        handle->setAccessibleName(QStringLiteral("Drag to move"));
        // Top alignment keeps the handle level with the first line of the title column when that
        // column is taller than the icon.
        header->addWidget(handle, 0, Qt::AlignTop);
        header->addSpacing(4);
    }
    m_fullscreenButton = iconButton(app_icons::icon(AppIcon::fullscreen, kIconSize, whiteAt(0.7)),
                                    kIconSize, QStringLiteral("Fullscreen"), this);
    connect(m_fullscreenButton, &QToolButton::clicked, this, &ChartWidget::_showFullscreen);
    header->addWidget(m_fullscreenButton, 0, Qt::AlignTop);
    // Without a callback no remove button is made, so removeButton() returns null.
    if (m_onRemove) {
        header->addSpacing(4);
        m_removeButton = iconButton(app_icons::icon(AppIcon::close, kIconSize, whiteAt(0.7)),
                                    kIconSize, QStringLiteral("Remove from dashboard"), this);
        connect(m_removeButton, &QToolButton::clicked, this, [this] {
            if (m_onRemove)
                m_onRemove();
        });
        header->addWidget(m_removeButton, 0, Qt::AlignTop);
    }
    layout->addLayout(header);

    layout->addSpacing(8);
    QLabel* caption = textLabel(axisCaption(m_tile), theme.text.bodySmall, Qt::white, this);
    caption->setObjectName(QStringLiteral("axisCaption"));
    caption->setWordWrap(true);
    layout->addWidget(caption);

    layout->addSpacing(24);
    m_chart = buildChart(m_tile, this);
    // Stretch factor 1 gives the chart all the height left below the caption.
    layout->addWidget(m_chart, 1);
}

// Static, so a chart can be built without a card; the returned widget has the given parent, if
// any, as its Qt owner.
QWidget* ChartWidget::buildChart(const DashboardChartTile& tile, QWidget* parent) {
    if (tile.graphType == DashboardGraphType::bar || tile.graphType == DashboardGraphType::line) {
        auto* plot = new ChartPlotWidget(tile.graphType == DashboardGraphType::bar
                                             ? chart_scale::ChartKind::bar
                                             : chart_scale::ChartKind::line,
                                         tile.points, parent);
        plot->setAccessibleName(tile.title);
        return plot;
    }
    QLabel* note = textLabel(QStringLiteral("Unsupported chart type: ") + kindName(tile.graphType),
                             darkTheme().text.bodyMedium, Qt::white, parent);
    note->setObjectName(QStringLiteral("unsupportedChart"));
    note->setAlignment(Qt::AlignCenter);
    // Expanding both ways lets the note take the whole chart slot, as the plot would, so the
    // centred text sits in the middle of that space.
    note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return note;
}

// Empty labels still keep the separator: an empty x label and "Sales" give " vs Sales".
QString ChartWidget::axisCaption(const DashboardChartTile& tile) {
    return tile.xLabel + QStringLiteral(" vs ") + tile.yLabel;
}

void ChartWidget::_showFullscreen() {
    ChartFullscreenDialog::open(this, m_tile);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom 2 pixels are left out of the face so the shifted shadow layers still fit inside
    // the widget; this matches the extra 2 in the layout's bottom margin.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -2);
    // Elevation 2: a soft dark edge under the card.
    p.setPen(Qt::NoPen);
    // Painted back to front: a lighter layer 2 px down, a darker one 1 px down, then the face over
    // both, so only a thin band of each layer shows below the face.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(card.translated(0, 2), kCornerRadius, kCornerRadius);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(card.translated(0, 1), kCornerRadius, kCornerRadius);
    p.setBrush(darkTheme().colors.secondary);
    p.drawRoundedRect(card, kCornerRadius, kCornerRadius);
}
