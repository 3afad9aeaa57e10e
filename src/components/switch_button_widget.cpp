/*
 * Draws a checkable button as a rounded track with a round thumb. Whenever the checked state
 * toggles, m_position is animated between 0 and 1 over 150 ms, starting from wherever the thumb
 * stands. Only the user's clicks call the change action; setValue just changes the checked state,
 * so the thumb animates without calling it.
 */
#include "components/switch_button_widget.h"

#include "components/colour_blend.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;
constexpr int kThumb = 24;

} // namespace

SwitchButtonWidget::SwitchButtonWidget(bool value, std::function<void(bool)> onChanged,
                                       QWidget* parent)
    : QAbstractButton(parent)
    , m_onChanged(std::move(onChanged))
    , m_position(value ? 1.0 : 0.0)
    , m_animation(new QVariantAnimation(this)) {
    setCheckable(true);
    // This runs before the toggled connection exists, and m_position already matches, so the first
    // state is drawn at once without animating.
    setChecked(value);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_animation->stop();
        // Because the animation starts from the current position, a toggle mid-move turns the
        // thumb back from where it is instead of jumping to an end.
        m_animation->setStartValue(m_position);
        m_animation->setEndValue(on ? 1.0 : 0.0);
        m_animation->start();
    });
    // clicked() comes from the user alone (mouse or keyboard), never from setValue().
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_onChanged)
            m_onChanged(on);
    });
}

void SwitchButtonWidget::setValue(bool value) {
    if (value == isChecked())
        return;
    setChecked(value);
}

QSize SwitchButtonWidget::sizeHint() const {
    return {kTrackWidth, kTrackHeight};
}

void SwitchButtonWidget::paintEvent(QPaintEvent*) {
    const ColorScheme& colors = darkTheme().colors;
    // An invalid tertiary colour falls back to secondary, and then the track has the same colour
    // in both states.
    const QColor off = colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, kTrackWidth, kTrackHeight);
    p.setPen(Qt::NoPen);
    // The track's fill is blended between the off colour and secondary by the thumb's position.
    p.setBrush(blendColours(off, colors.secondary, m_position));
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    if (hasFocus()) {
        QColor ring = colors.primary;
        ring.setAlpha(140);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // The ring is inset by one pixel so the 2-pixel pen stays inside the widget.
        p.drawRoundedRect(track.adjusted(1, 1, -1, -1), kTrackHeight / 2.0 - 1,
                          kTrackHeight / 2.0 - 1);
        p.setPen(Qt::NoPen);
    }
    // Here inset = (32 - 24) / 2 = 4 and travel = 52 - 24 - 8 = 20. So the thumb's left edge runs
    // from x 4 when off to x 24 when on, and sits at 14 halfway.
    const qreal inset = (kTrackHeight - kThumb) / 2.0;
    const qreal travel = kTrackWidth - kThumb - 2 * inset;
    p.setBrush(colors.onSecondary);
    p.drawEllipse(QRectF(inset + travel * m_position, inset, kThumb, kThumb));
}
