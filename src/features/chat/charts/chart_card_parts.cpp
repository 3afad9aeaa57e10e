/*
 * Builds two widgets that the chart views share. One is a fixed-size icon button whose tooltip
 * doubles as its accessible name. The other is a title column that stacks the chart's title over
 * an optional data-source line.
 */
#include "features/chat/charts/chart_card_parts.h"

#include "components/wrap_anywhere_label.h"
#include "features/chat/flat_tool_button.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace chart_card_parts {

QToolButton* iconButton(const QIcon& icon, int size, const QString& tooltip, QWidget* parent) {
    auto* button = new FlatToolButton({}, parent);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    // Fixed to the icon's own size, so the button adds nothing around the icon.
    button->setFixedSize(size, size);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

QVBoxLayout* titleColumn(const DashboardChartTile& tile, const QFont& titleFont, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new WrapAnywhereLabel(tile.title, parent);
    title->setFont(titleFont);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    title->setObjectName(QStringLiteral("chartTitle"));
    column->addWidget(title);
    // A missing or empty data source adds neither the 4-pixel gap nor the label, so such a tile
    // shows only its title.
    const QString source = tile.metadata.datasource.value_or(QString());
    if (!source.isEmpty()) {
        QFont font = darkTheme().text.bodySmall;
        font.setItalic(true);
        QColor colour(Qt::white);
        colour.setAlphaF(0.7);
        column->addSpacing(4);
        QLabel* label = textLabel(source, font, colour, parent);
        // The object names "chartTitle" and "chartDataSource" let other code find these labels by
        // name.
        label->setObjectName(QStringLiteral("chartDataSource"));
        column->addWidget(label);
    }
    return column;
}

} // namespace chart_card_parts
