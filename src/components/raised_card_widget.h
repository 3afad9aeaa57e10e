#pragma once

#include "components/box_shadow.h"

#include <QWidget>

// A light card with rounded corners raised on a soft glow in the theme's shadow colour. The card
// fills the contents rectangle; the contents margins leave room for the glow, so a card of a
// given width is fixed with setCardWidth().
class RaisedCardWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 15;

    explicit RaisedCardWidget(QWidget* parent = nullptr);

    void setCardWidth(int width);
    // The card itself, without the glow around it.
    QRect cardRect() const { return contentsRect(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxShadow m_shadow;
    BoxShadowPainter m_painter;
};
