/*
 * Draws a status as a rounded pill, either as its own widget or through static badgeSize and
 * paintBadge for code that paints rows itself. The widget holds one status. A looping animation
 * from 0 to 360 over one second writes m_phase and triggers a repaint; SeenLoop is asked to run it
 * only for authInProgress. setStatus updates the accessible name, size hint, animation and paint
 * in one step.
 */
#include "features/settings/sources_setup/status_badge_widget.h"

#include "components/seen_watch.h"
#include "features/settings/sources_setup/status_sentence.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 3;
constexpr int kRing = 12;
constexpr int kRingGap = 6;

QFont labelFont(QFont font) {
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

StatusBadgeWidget::StatusBadgeWidget(SourceStatus status, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_ring(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ring->setStartValue(0.0);
    m_ring->setEndValue(360.0);
    m_ring->setDuration(1000);
    // A loop count of -1 repeats the animation until it is stopped.
    m_ring->setLoopCount(-1);
    connect(m_ring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
    m_spinning = new SeenLoop(this, m_ring);
    applyAnimation();
    setAccessibleName(label());
}

QString StatusBadgeWidget::label() const {
    return badgeLabel(m_status);
}

void StatusBadgeWidget::setStatus(SourceStatus status) {
    // An unchanged status returns early, so the animation and geometry are not touched again.
    if (status == m_status)
        return;
    m_status = status;
    setAccessibleName(label());
    updateGeometry();
    applyAnimation();
    update();
}

QSize StatusBadgeWidget::sizeHint() const {
    return badgeSize(m_status, font());
}

void StatusBadgeWidget::applyAnimation() {
    // Only where it can be seen.
    m_spinning->setWanted(m_status == SourceStatus::authInProgress);
}

void StatusBadgeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBadge(&p, rect(), m_status, font(), m_phase);
}

// Example: a label 60 px wide with a font height of 14 gives a width of 2*8+60 = 76, or 94 with
// the ring's 12+6, and a height of 2*3+max(14,12) = 20.
QSize StatusBadgeWidget::badgeSize(SourceStatus status, const QFont& base) {
    const QFontMetrics metrics(labelFont(base));
    int width = 2 * kPadX + metrics.horizontalAdvance(badgeLabel(status));
    if (status == SourceStatus::authInProgress)
        width += kRing + kRingGap;
    return {width, 2 * kPadY + std::max(metrics.height(), kRing)};
}

void StatusBadgeWidget::paintBadge(QPainter* p, const QRectF& box, SourceStatus status,
                                   const QFont& base, qreal phase) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor colour = badgeColor(status);
    QColor fill = colour;
    fill.setAlphaF(status == SourceStatus::notConnected ? 1.0f : 0.18f);
    // Inset by half the 1.5 pen width, so the stroke stays inside the box.
    const QRectF pill = box.adjusted(0.75, 0.75, -0.75, -0.75);
    p->setPen(QPen(colour, 1.5));
    p->setBrush(fill);
    p->drawRoundedRect(pill, 20, 20);
    qreal x = box.left() + kPadX;
    if (status == SourceStatus::authInProgress) {
        const QRectF ring(x + 1, box.top() + (box.height() - kRing) / 2.0 + 1, kRing - 2,
                          kRing - 2);
        p->setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        p->setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree. A negative phase turns the arc clockwise,
        // and the 90 degree gap makes the turning visible.
        p->drawArc(ring, int(-phase * 16), 270 * 16);
        x += kRing + kRingGap;
    }
    p->setFont(labelFont(base));
    // Not connected has a solid fill, so its label uses a dark ink instead of the status colour.
    p->setPen(status == SourceStatus::notConnected ? QColor(0, 0, 0, 221) : colour);
    p->drawText(QRectF(x, box.top(), box.right() - x - kPadX, box.height()),
                Qt::AlignVCenter | Qt::AlignLeft, badgeLabel(status));
    p->restore();
}
