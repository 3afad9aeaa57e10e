/*
 * Shows a translucent copy of a dashboard chart tile that follows the pointer during a drag, with
 * a shadow that deepens as the copy rises. The constructor puts the chart in a zero-margin layout
 * inside widget margins wide enough for the elevation's shadow. It fades the chart through an
 * opacity effect and prepares a 0-to-1 animation whose every value becomes the raise level and
 * triggers a repaint. Showing starts the rise and hiding completes it at once. paintEvent draws
 * only the shadow image, which shadowImage rebuilds when size, level or pixel ratio change; the
 * chart child paints over it.
 */
#include "features/chat/dashboard/lifted_tile_widget.h"

#include "components/elevation.h"
#include "features/chat/charts/chart_widget.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

LiftedTileWidget::LiftedTileWidget(const DashboardChartTile& tile, QSize cardSize, QWidget* parent)
    : QWidget(parent)
    , m_chart(new ChartWidget(tile, {}, false, this))
    , m_raise(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("draggedTile"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The margins are the room the shadow reaches, so contentsRect is the card, and setCardSize
    // and moveCardTo work through them.
    setContentsMargins(elevationReach(kElevation));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
    auto* opacity = new QGraphicsOpacityEffect(m_chart);
    opacity->setOpacity(kOpacity);
    m_chart->setGraphicsEffect(opacity);
    // Must come after setContentsMargins, since the size is grown by the current margins.
    setCardSize(cardSize);

    m_raise->setDuration(kRaiseMs);
    m_raise->setStartValue(0.0);
    m_raise->setEndValue(1.0);
    // The standard ease: quick off the page, settling gently.
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    m_raise->setEasingCurve(ease);
    connect(m_raise, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_level = value.toReal();
        update();
    });
}

void LiftedTileWidget::setCardSize(QSize size) {
    const QMargins m = contentsMargins();
    // For example, a 300x200 card with margins of 10 on each side gives a 320x220 widget.
    resize(size.grownBy(m));
}

void LiftedTileWidget::moveCardTo(QPoint topLeft) {
    // Shifts the widget up and left by the margins so that the card, not the shadow room, lands on
    // topLeft.
    move(topLeft - QPoint(contentsMargins().left(), contentsMargins().top()));
}

bool LiftedTileWidget::isRaising() const {
    return m_raise->state() == QAbstractAnimation::Running;
}

void LiftedTileWidget::showEvent(QShowEvent* event) {
    // An already raised copy does not replay the rise, and a running rise is not restarted.
    if (m_level < 1 && !isRaising())
        m_raise->start();
    QWidget::showEvent(event);
}

void LiftedTileWidget::hideEvent(QHideEvent* event) {
    // Nothing animates out of sight: a hidden copy is simply raised.
    if (isRaising()) {
        m_raise->stop();
        // Jumping to full height means the next show finds the level at 1 and does not animate.
        m_level = 1;
    }
    QWidget::hideEvent(event);
}

const QImage& LiftedTileWidget::shadowImage() {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_shadow.size() == pixels && m_shadowLevel == m_level && m_shadow.devicePixelRatio() == dpr)
        return m_shadow;
    // The image is in device pixels: a 320x220 widget at ratio 1.5 gives 480x330.
    m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(dpr);
    m_shadow.fill(Qt::transparent);
    m_shadowLevel = m_level;
    // The chart's own card ends 2 above its bottom edge.
    const QRectF card = QRectF(cardRect()).adjusted(0, 0, 0, -2);
    QPainter p(&m_shadow);
    p.setRenderHint(QPainter::Antialiasing);
    // Rising, the shadow darkens and falls further below the card.
    p.setOpacity(m_level);
    for (BoxShadow shadow : elevationShadows(kElevation)) {
        // At level 0.5 every shadow sits half its full offset below the card.
        shadow.offset *= m_level;
        m_painter.paint(p, card, kRadius, shadow);
    }
    p.setOpacity(1);
    // DestinationOut with an opaque brush clears the card's area, so the translucent chart never
    // shows shadow through itself.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(card, kRadius, kRadius);
    return m_shadow;
}

void LiftedTileWidget::paintEvent(QPaintEvent*) {
    // A flat card has no shadow, so no image is built at level 0.
    if (m_level <= 0)
        return;
    QPainter p(this);
    p.drawImage(QPointF(0, 0), shadowImage());
}
