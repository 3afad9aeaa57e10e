/*
 * Draws a spinning arc driven by a looping animation whose value runs from 0 to 1 every 1333 ms.
 * Each step stores the phase and repaints. The animation is not started here: it is handed to a
 * SeenLoop.
 */
#include "components/progress_indicator_widget.h"

#include "components/seen_watch.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

ProgressIndicatorWidget::ProgressIndicatorWidget(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this)) {
    m_animation->setDuration(1333);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_phase = v.toDouble();
        update();
    });
    // Fixed at the 36x36 size hint, so layouts never stretch the ring.
    setFixedSize(sizeHint());
    setAccessibleName(tr("Loading"));
    new SeenLoop(this, m_animation);
}

bool ProgressIndicatorWidget::animating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void ProgressIndicatorWidget::setStrokeWidth(qreal width) {
    m_stroke = width;
    update();
}

void ProgressIndicatorWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(darkTheme().colors.primary, m_stroke, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    // Inset by half the stroke, so the stroke's outer edge stays inside the widget.
    const qreal inset = m_stroke / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The arc grows and shrinks while the whole turns, so it never looks still.
    const qreal span = 30 + 240 * (0.5 - 0.5 * std::cos(m_phase * 2 * M_PI));
    const qreal start = -m_phase * 720;
    p.drawArc(ring, int(start * 16), int(-span * 16));
}
