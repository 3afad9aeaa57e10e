/*
 * Lays tiles out in a fixed-width grid, takes ownership of them and paints each hovered tile's
 * shadow beneath it.
 */
#include "features/settings/sources_setup/source_grid_widget.h"

#include "features/settings/sources_setup/source_button_widget.h"

#include <QPainter>

SourceGridWidget::SourceGridWidget(QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(kWidth);
    setFixedHeight(2 * kMargin);
}

int SourceGridWidget::cellSize() {
    // (380 - 32 - 40) / 3 = 102 with integer division; the 2 left over stays at the right edge.
    return (kWidth - 2 * kMargin - (kColumns - 1) * kGap) / kColumns;
}

void SourceGridWidget::setTiles(const QList<SourceButtonWidget*>& tiles) {
    // The previous tiles are deleted, not just hidden.
    qDeleteAll(m_tiles);
    m_tiles = tiles;
    const int cell = cellSize();
    for (int i = 0; i < m_tiles.size(); ++i) {
        SourceButtonWidget* tile = m_tiles[i];
        tile->setParent(this);
        tile->setGeometry(kMargin + (i % kColumns) * (cell + kGap),
                          kMargin + (i / kColumns) * (cell + kGap), cell, cell);
        tile->show();
    }
    // Rows round up: 4 tiles make 2 rows and a height of 32 + 204 + 20 = 256, while no tiles leave
    // the constructor's 32.
    const int rows = (int(m_tiles.size()) + kColumns - 1) / kColumns;
    setFixedHeight(2 * kMargin + rows * cell + std::max(0, rows - 1) * kGap);
    update();
}

void SourceGridWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (SourceButtonWidget* tile : std::as_const(m_tiles)) {
        if (tile->shadowLevel() <= 0)
            continue;
        // The shadow's alpha grows with the tile's level, up to 40 at full hover.
        const BoxShadow shadow{QColor(0, 0, 0, int(40 * tile->shadowLevel())), QPointF(0, 4), 10,
                               0};
        m_shadows.paint(p, QRectF(tile->geometry()), SourceButtonWidget::kRadius, shadow);
    }
}
