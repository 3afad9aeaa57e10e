#pragma once

#include "components/box_shadow.h"

#include <QList>
#include <QWidget>

class SourceButtonWidget;

// The overview's grid of tiles: 380 wide, three columns of square cells 20 apart, with an
// inner margin of 16; as high as its rows. It paints the hover shadows of its tiles.
class SourceGridWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 380;
    static constexpr int kColumns = 3;
    static constexpr int kGap = 20;
    static constexpr int kMargin = 16;

    explicit SourceGridWidget(QWidget* parent = nullptr);

    // Takes the tiles in the order given, replacing those shown before.
    void setTiles(const QList<SourceButtonWidget*>& tiles);
    const QList<SourceButtonWidget*>& tiles() const { return m_tiles; }

    static int cellSize();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SourceButtonWidget*> m_tiles;
    BoxShadowPainter m_shadows;
};
