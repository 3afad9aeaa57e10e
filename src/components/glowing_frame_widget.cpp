#include "components/glowing_frame_widget.h"

#include "components/frame_region.h"
#include "theme/dark_theme.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

QColor blend(const QColor& from, const QColor& to, qreal t) {
    const auto mix = [t](int a, int b) {
        return int(std::lround(a + (b - a) * t));
    };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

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
    return {blend(a, b, t), blend(b, a, t)};
}

} // namespace

GlowingFrameWidget::GlowingFrameWidget(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this)) {
    // Forward and back again, 3 s each way, without end.
    m_animation->setDuration(2 * kDurationMs);
    m_animation->setStartValue(0.0);
    m_animation->setKeyValueAt(0.5, 1.0);
    m_animation->setEndValue(0.0);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, &GlowingFrameWidget::glowStep);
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
    update();
}

bool GlowingFrameWidget::animating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

qreal GlowingFrameWidget::glow() const {
    static const QEasingCurve curve = easeInOut();
    const QVariant value = m_animation->currentValue();
    return curve.valueForProgress(value.isValid() ? value.toDouble() : 0.0);
}

void GlowingFrameWidget::glowStep() {
    // Only the shadows and the border change colour, and only when a step reaches a new colour:
    // the box's inside, with whatever it holds, stays as drawn.
    const GlowColours colours = glowColours(glow());
    const QRgb shown[] = {colours.glow.rgba(), colours.borderEnd.rgba()};
    if (shown[0] == m_shown[0] && shown[1] == m_shown[1])
        return;
    m_shown[0] = shown[0];
    m_shown[1] = shown[1];
    update(frameRegion(rect(), contentsRect(), kRadius));
}

void GlowingFrameWidget::paintEvent(QPaintEvent* event) {
    const ColorScheme& colors = darkTheme().colors;
    const GlowColours colours = glowColours(glow());
    const QRectF box = contentsRect();
    // The border lies inside the box: the fill is the box shrunk by the border's width.
    QLinearGradient border(box.topLeft(), QPointF(box.left(), box.top() + box.height() / 2));
    border.setColorAt(0, colours.glow);
    border.setColorAt(1, colours.borderEnd);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Part by part: drawing through one clip of several parts (a glow step's ring) takes the
    // painter's slow way.
    for (const QRect& part : event->region()) {
        p.setClipRect(part);
        m_shadows.paint(p, box, kRadius, glowShadow(colours.glow));
        m_shadows.paint(p, box, kRadius, dropShadow());
        p.setPen(Qt::NoPen);
        p.setBrush(border);
        p.drawRoundedRect(box, kRadius, kRadius);
        p.setBrush(m_fill.isValid() ? m_fill : colors.surface);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
}

void GlowingFrameWidget::showEvent(QShowEvent* event) {
    if (m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
    else if (m_animation->state() == QAbstractAnimation::Stopped)
        m_animation->start();
    QWidget::showEvent(event);
}

void GlowingFrameWidget::hideEvent(QHideEvent* event) {
    // A hidden window runs no animation.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->pause();
    QWidget::hideEvent(event);
}
