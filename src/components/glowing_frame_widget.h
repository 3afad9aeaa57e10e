#pragma once

#include "components/box_shadow.h"
#include "components/glow_compositor.h"
#include "components/glow_cycle.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

// A light rounded box whose border and upper shadow glow slowly between the theme's primary and
// inverse-surface colours (3 s each way, for as long as the box is shown; its clock wakes only
// while anyone can see it). The box fills the widget's contents rectangle; the contents margins
// leave room for the shadows.
class GlowingFrameWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 15;

    explicit GlowingFrameWidget(QWidget* parent = nullptr);

    // The margins that the shadows reach into, around the box.
    static QMargins shadowMargins();

    // The box's colour; the theme's surface unless set.
    void setFillColor(const QColor& color);

    bool animating() const;
    // The eased animation value, 0 to 1.
    qreal glow() const { return m_cycle->value(); }
    GlowCycle* cycle() const { return m_cycle; }
    // Whether it keeps images to draw from (it lets them go while hidden).
    bool keepsImages() const {
        return !m_still.isNull() || !m_frame.isNull() || m_glow.holdsImages();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void seenChanged(bool seen);
    void glowStep();
    const QImage& stillLayer();
    const QImage& frameLayer(const QColor& top, const QColor& bottom);
    void ensureGlowLayers();
    void paintLayers(QPainter& painter, const QRect& part);
    void paintBox(QPainter& painter, const QRect& part);

    GlowCycle* m_cycle;
    QColor m_fill;
    BoxShadowPainter m_shadows;
    QRegion m_changing; // what a step of the glow draws again
    QImage m_still;     // the lower shadow, which keeps its colour
    QImage m_frame;     // the box: its border, and its fill inside
    QRgb m_frameColours[2] = {0, 0};
    GlowCompositor m_glow{*this};
};
