#pragma once

#include "components/box_shadow.h"

#include <QWidget>

class QVariantAnimation;

// A light rounded box whose border and upper shadow glow slowly between the theme's primary and
// inverse-surface colours (3 s each way, for as long as the box is shown). The box fills the
// widget's contents rectangle; the contents margins leave room for the shadows.
class GlowingFrameWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 15;
    static constexpr int kDurationMs = 3000;

    explicit GlowingFrameWidget(QWidget* parent = nullptr);

    // The margins that the shadows reach into, around the box.
    static QMargins shadowMargins();

    // The box's colour; the theme's surface unless set.
    void setFillColor(const QColor& color);

    bool animating() const;
    // The eased animation value, 0 to 1.
    qreal glow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void glowStep();

    QVariantAnimation* m_animation;
    QRgb m_shown[2] = {0, 0}; // the colours last asked to be drawn
    QColor m_fill;
    BoxShadowPainter m_shadows;
};
