#pragma once

#include "components/text_label.h"
#include "core/dashboard_chart_tile.h"

#include <QIcon>
#include <QString>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Pieces that the chart card and the full-window chart view share.
namespace chart_card_parts {

// A borderless icon button with a hand cursor, a tooltip and the same accessible name.
QToolButton* iconButton(const QIcon& icon, int size, const QString& tooltip, QWidget* parent);

// The title, under it (4 lower) the data source when the tile names one, in italic white at
// 70 %.
QVBoxLayout* titleColumn(const DashboardChartTile& tile, const QFont& titleFont, QWidget* parent);

} // namespace chart_card_parts
