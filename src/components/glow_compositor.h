#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>
#include <functional>

class QColor;
class QPainter;
class QWidget;

// Puts a glow together with what lies beneath it, for a translucent widget whose glow (a soft
// shadow) changes colour on every step of an animation while a still layer (a shadow below,
// a fill) lies over it. Both are put together with the pixels beneath in one pass over the
// image being drawn, rather than layer by layer through the painter: for each pixel, what does
// not change (the still layer over what the glow lets through of what lies beneath) is kept
// apart from how much of the glow's colour shows, so a step is a single sum.
//
// A step is drawn straight into the window. Asked to repaint a translucent part, the window
// would draw everything beneath it first, on every step; instead what lies beneath is read
// from the window's own image each time the widget paints (which comes right after all beneath
// it has been drawn there), and what lies on top (the widget's children, a dialog's barrier)
// draws itself again over the step. Whatever changes beneath makes the window paint the widget
// again, so what is kept always matches what lies beneath. Where this cannot be done (a device
// other than an image, a scale of the screen that is not a whole number), the widget paints its
// layers with the painter as usual; where a step cannot be drawn straight into the window (the
// widget is drawn through an effect), it asks for an ordinary update.
class GlowCompositor {
public:
    using PaintPart = std::function<void(QPainter& painter, const QRect& part)>;

    explicit GlowCompositor(QWidget& widget)
        : m_widget(widget) {}

    // The layers, of the widget's size in device pixels: the glow drawn in white (only its
    // alpha counts) and the still layer that lies over it.
    void setLayers(const QImage& glow, const QImage& still);
    bool hasLayersFor(const QSize& deviceSize) const;
    // Lets the layers and what was kept of the window go (a widget that is hidden keeps
    // nothing only for drawing); they are set again before the widget next paints.
    void releaseLayers();
    // Whether it holds any image (its layers, or what it kept of the window).
    bool holdsImages() const { return !m_still.isNull() || !m_kept.isNull(); }
    // The glow's colour from now on (its alpha is the glow image's).
    void setGlowColour(const QColor& colour);

    // From the widget's paintEvent, before it draws what lies over the still layer: puts the
    // glow and the still layer together with what the painter's image holds within `region`.
    // False when the painter's device is not one this can draw into.
    bool paint(QPainter& painter, const QRegion& region);

    // Draws `region` with the glow's colour into the window now: the glow and the still layer,
    // then `paintOver` for each part of the region (its clip set), then what lies on top of the
    // widget. Else asks for an update of the region.
    void drawStep(const QRegion& region, const PaintPart& paintOver);

private:
    bool canDrawStep(const QRegion& region) const;

    QWidget& m_widget;
    QImage m_still;      // premultiplied
    QImage m_glowAlpha;  // Format_Alpha8
    QImage m_glowWeight; // how much of the glow's colour shows through the still layer
    QImage m_kept;       // the still part of each pixel, over what lay beneath
    QRegion m_keptRegion;
    QPoint m_origin; // the widget's top left in the window's image, device pixels
    int m_scale = 1;
    std::array<unsigned, 256> m_glowShades{}; // the glow's colour at each weight
};
