/*
 * Paints one source tile and drives its hover shadow. The status chooses the border colour,
 * cursor, focus, tooltip and whether clicks reach onTap. Entering and leaving move a 120 ms
 * animation whose value, shadowLevel, the parent grid reads when it paints.
 */
#include "features/settings/sources_setup/source_button_widget.h"

#include "features/settings/sources_setup/status_sentence.h"

#include <QPainter>
#include <QVariantAnimation>

SourceButtonWidget::SourceButtonWidget(DataSource source, QWidget* parent)
    : QAbstractButton(parent)
    , m_source(std::move(source))
    , m_logo(m_source.iconPath)
    , m_animation(new QVariantAnimation(this)) {
    const bool disabled = m_source.status == SourceStatus::disabled;
    // The border's colour says the status to the eye; words say it to everyone else.
    const QString status = badgeLabel(m_source.status);
    setAccessibleName(m_source.name);
    setAccessibleDescription(status);
    setToolTip(tr("%1: %2").arg(m_source.name, status));
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(disabled ? Qt::NoFocus : Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setDuration(kAnimationMs);
    // Every animation step repaints the parent rather than the tile, because the parent draws the
    // shadow.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shadowLevel = value.toReal();
        if (parentWidget())
            parentWidget()->update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Disabled tiles, and sources without onTap, ignore clicks.
        if (m_source.status != SourceStatus::disabled && m_source.onTap)
            m_source.onTap();
    });
}

void SourceButtonWidget::setHovered(bool hovered) {
    // A disabled tile casts no shadow.
    hovered = hovered && m_source.status != SourceStatus::disabled;
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Restarting from the current level lets a reversal continue: leaving at 0.4 fades from 0.4 to
    // 0 instead of jumping, though still over the full 120 ms.
    m_animation->stop();
    m_animation->setStartValue(m_shadowLevel);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void SourceButtonWidget::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void SourceButtonWidget::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void SourceButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = kBorderWidth / 2.0;
    // The pen is centred on the outline, so insetting by half its width, 1.5, keeps the 3-wide
    // border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const QColor fill = m_source.status == SourceStatus::disabled ? QColor(0x9E, 0x9E, 0x9E, 20)
                                                                  : QColor(Qt::white);
    p.setPen(QPen(getBorderColor(m_source.status), kBorderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (hasFocus()) {
        QPen ring(palette().color(QPalette::Highlight), 2);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        // The focus ring sits 3 inside the border with a radius 3 smaller, so its corners stay
        // concentric with the border's.
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), kRadius - 3, kRadius - 3);
    }
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The logo box spans the padded width, is at most 60 high and is centred vertically. A 100 x
    // 100 tile gives a 60 x 60 inner area and a 60-high box.
    const qreal height = std::min<qreal>(kLogoHeight, inner.height());
    const QRectF logoBox(inner.left(), inner.center().y() - height / 2, inner.width(), height);
    m_logo.paint(p, logoBox);
}
