#include "features/settings/sources_setup/status_badge_widget.h"

#include "features/settings/sources_setup/status_sentence.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 3;
constexpr int kRing = 12;
constexpr int kRingGap = 6;
} // namespace

StatusBadgeWidget::StatusBadgeWidget(SourceStatus status, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_ring(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ring->setStartValue(0.0);
    m_ring->setEndValue(360.0);
    m_ring->setDuration(1000);
    m_ring->setLoopCount(-1);
    connect(m_ring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
    setAccessibleName(label());
}

QString StatusBadgeWidget::label() const {
    return badgeLabel(m_status);
}

void StatusBadgeWidget::setStatus(SourceStatus status) {
    if (status == m_status)
        return;
    m_status = status;
    setAccessibleName(label());
    updateGeometry();
    applyAnimation();
    update();
}

QFont StatusBadgeWidget::labelFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize StatusBadgeWidget::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    int width = 2 * kPadX + metrics.horizontalAdvance(label());
    if (m_status == SourceStatus::authInProgress)
        width += kRing + kRingGap;
    return {width, 2 * kPadY + std::max(metrics.height(), kRing)};
}

void StatusBadgeWidget::applyAnimation() {
    const bool spin = isVisible() && m_status == SourceStatus::authInProgress;
    if (spin && m_ring->state() != QAbstractAnimation::Running)
        m_ring->start();
    else if (!spin)
        m_ring->stop();
}

void StatusBadgeWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyAnimation();
}

void StatusBadgeWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    applyAnimation();
}

void StatusBadgeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = badgeColor(m_status);
    QColor fill = colour;
    fill.setAlphaF(m_status == SourceStatus::notConnected ? 1.0f : 0.18f);
    const QRectF pill = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(pill, 20, 20);
    qreal x = kPadX;
    if (m_status == SourceStatus::authInProgress) {
        const QRectF ring(x + 1, (height() - kRing) / 2.0 + 1, kRing - 2, kRing - 2);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(ring, int(-m_phase * 16), 270 * 16);
        x += kRing + kRingGap;
    }
    p.setFont(labelFont());
    p.setPen(m_status == SourceStatus::notConnected ? QColor(0, 0, 0, 221) : colour);
    p.drawText(QRectF(x, 0, width() - x - kPadX, height()), Qt::AlignVCenter | Qt::AlignLeft,
               label());
}
