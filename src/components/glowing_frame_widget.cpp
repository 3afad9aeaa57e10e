#include "components/glowing_frame_widget.h"

#include "components/colour_blend.h"
#include "components/frame_region.h"
#include "components/paint_parts.h"
#include "components/seen_watch.h"
#include "theme/dark_theme.h"

#include <QEasingCurve>
#include <QHideEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace {

QEasingCurve easeInOut() {
    // The common ease-in-out cubic Bezier (0.42, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

BoxShadow glowShadow(const QColor& color) {
    QColor glow = color;
    glow.setAlpha(140);
    return {glow, QPointF(0, -15), 25, 2};
}

BoxShadow dropShadow() {
    return {Qt::black, QPointF(0, 15), 15, 2};
}

struct GlowColours {
    QColor glow;      // the upper shadow's, before its alpha; also the border's top
    QColor borderEnd; // the border's from half the height down
};

GlowColours glowColours(qreal t) {
    const ColorScheme& colors = darkTheme().colors;
    const QColor a = colors.primary;
    const QColor b = colors.inverseSurface.isValid() ? colors.inverseSurface : colors.onSurface;
    return {blendColours(a, b, t), blendColours(b, a, t)};
}

} // namespace

GlowingFrameWidget::GlowingFrameWidget(QWidget* parent)
    : QWidget(parent)
    , m_cycle(new GlowCycle(easeInOut(), this)) {
    connect(m_cycle, &GlowCycle::valueChanged, this, &GlowingFrameWidget::glowStep);
    // The glow runs for as long as the box is shown, its clock only while anyone can see it.
    m_cycle->setAsleep(true);
    auto* watch = new SeenWatch(this);
    connect(watch, &SeenWatch::seenChanged, this, &GlowingFrameWidget::seenChanged);
    setContentsMargins(shadowMargins());
}

QMargins GlowingFrameWidget::shadowMargins() {
    const QMargins up = glowShadow(Qt::black).reach();
    const QMargins down = dropShadow().reach();
    return QMargins(std::max(up.left(), down.left()), std::max(up.top(), down.top()),
                    std::max(up.right(), down.right()), std::max(up.bottom(), down.bottom()));
}

void GlowingFrameWidget::setFillColor(const QColor& color) {
    m_fill = color;
    m_frame = QImage();
    update();
}

bool GlowingFrameWidget::animating() const {
    return m_cycle->isRunning();
}

void GlowingFrameWidget::glowStep() {
    // Only the shadows and the border change colour: the box's inside, with whatever it holds,
    // stays as drawn, and so does all beneath the frame.
    m_glow.setGlowColour(glowColours(glow()).glow);
    m_glow.drawStep(m_changing,
                    [this](QPainter& painter, const QRect& part) { paintBox(painter, part); });
}

void GlowingFrameWidget::resizeEvent(QResizeEvent* event) {
    // The glow as far as it reaches, and the border (its corner arcs reach into the box).
    m_changing = frameRegion(rect() & contentsRect().marginsAdded(glowShadow(Qt::black).reach()),
                             contentsRect(), kRadius);
    m_still = QImage();
    m_frame = QImage();
    QWidget::resizeEvent(event);
}

namespace {

// An image of the widget's size in device pixels, clear.
QImage clearLayer(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    QImage layer((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    return layer;
}

// Draws the part of `layer` that lies in `area`.
void drawImagePart(QPainter& painter, const QImage& layer, const QRect& area) {
    if (area.isEmpty())
        return;
    const qreal ratio = layer.devicePixelRatio();
    painter.drawImage(QRectF(area), layer,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

bool fits(const QImage& layer, const QWidget& widget) {
    return !layer.isNull() && qFuzzyCompare(layer.devicePixelRatio(), widget.devicePixelRatioF());
}

} // namespace

const QImage& GlowingFrameWidget::stillLayer() {
    if (!fits(m_still, *this)) {
        m_still = clearLayer(*this);
        QPainter p(&m_still);
        p.setRenderHint(QPainter::Antialiasing);
        m_shadows.paint(p, contentsRect(), kRadius, dropShadow());
    }
    return m_still;
}

const QImage& GlowingFrameWidget::frameLayer(const QColor& top, const QColor& bottom) {
    // Drawing over is associative: the box (its border, then its fill on top) is put together
    // here and laid over the shadows in one copy. A new colour draws only the rim again.
    const bool fresh = !fits(m_frame, *this);
    if (!fresh && m_frameColours[0] == top.rgba() && m_frameColours[1] == bottom.rgba())
        return m_frame;
    if (fresh)
        m_frame = clearLayer(*this);
    m_frameColours[0] = top.rgba();
    m_frameColours[1] = bottom.rgba();
    const QRectF box = contentsRect();
    // The border lies inside the box: the fill is the box shrunk by the border's width.
    QLinearGradient border(box.topLeft(), QPointF(box.left(), box.top() + box.height() / 2));
    border.setColorAt(0, top);
    border.setColorAt(1, bottom);
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::Antialiasing);
    if (!fresh) {
        p.setClipRegion(m_changing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(box, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(border);
    p.drawRoundedRect(box, kRadius, kRadius);
    p.setBrush(m_fill.isValid() ? m_fill : darkTheme().colors.surface);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    return m_frame;
}

void GlowingFrameWidget::ensureGlowLayers() {
    const QImage& still = stillLayer();
    if (m_glow.hasLayersFor(still.size()))
        return;
    QImage glow = clearLayer(*this);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        m_shadows.paint(p, contentsRect(), kRadius, glowShadow(Qt::white));
    }
    m_glow.setLayers(glow, still);
}

void GlowingFrameWidget::paintLayers(QPainter& painter, const QRect& part) {
    // The glow, then the lower shadow, which is clear outside its own reach.
    painter.setRenderHint(QPainter::Antialiasing);
    m_shadows.paint(painter, contentsRect(), kRadius, glowShadow(glowColours(glow()).glow));
    drawImagePart(painter, stillLayer(), part & contentsRect().marginsAdded(dropShadow().reach()));
}

void GlowingFrameWidget::paintBox(QPainter& painter, const QRect& part) {
    const GlowColours colours = glowColours(glow());
    drawImagePart(painter, frameLayer(colours.glow, colours.borderEnd), part & contentsRect());
}

void GlowingFrameWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    ensureGlowLayers();
    m_glow.setGlowColour(glowColours(glow()).glow);
    const bool composed = m_glow.paint(p, event->region());
    for (const QRect& part : paintParts(event->region())) {
        p.setClipRect(part);
        if (!composed)
            paintLayers(p, part);
        paintBox(p, part);
    }
}

void GlowingFrameWidget::seenChanged(bool seen) {
    if (seen && m_cycle->isStopped())
        m_cycle->start();
    m_cycle->setAsleep(!seen);
}

void GlowingFrameWidget::hideEvent(QHideEvent* event) {
    // Hidden (not minimised), it keeps no image only for drawing; they are made again when
    // it next paints.
    if (!event->spontaneous()) {
        m_still = QImage();
        m_frame = QImage();
        m_glow.releaseLayers();
    }
    QWidget::hideEvent(event);
}
