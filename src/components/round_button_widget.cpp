/*
 * Draws a button as a gradient ring around a rounded inner box and drives it with two
 * QVariantAnimations: one eases the drawn scale between 1 and kPressedScale, the other eases an
 * activeness value between 0 and 1 that every colour of the look is blended by. Activeness follows
 * isActive(), meaning the enabled flag is set and a press action exists. applyActive runs from the
 * constructor and from each setter, and it matches Qt's enabled state, the cursor and the look
 * animation to that value. Qt's pressed and released signals drive setPressed, and clicked runs
 * the action. paintLook is static, so other painting code can draw the same look without the
 * widget.
 */
#include "components/round_button_widget.h"

#include "components/colour_blend.h"
#include "theme/dark_theme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The ring is kRing pixels wide on every side. The two radii differ by exactly kRing (14 − 12 =
// 2), so the inner rounded box stays concentric and the ring keeps an even width around the
// corners.
constexpr int kRing = 2;
constexpr qreal kOuterRadius = 14;
constexpr qreal kInnerRadius = 12;
// These are the gaps between the text and the inner box. For example, text 80 wide in a font 18
// high gives a sizeHint of 80 + 2·(20+2) = 124 by 18 + 2·(14+2) = 50.
constexpr int kPaddingX = 20;
constexpr int kPaddingY = 14;

// Takes the colour by value and returns the copy with only its alpha (0–255) replaced.
QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace

RoundButtonWidget::RoundButtonWidget(const QString& label, std::function<void()> onPressed,
                                     bool enabledFlag, QWidget* parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
    , m_enabledFlag(enabledFlag)
    , m_scaleAnimation(new QVariantAnimation(this))
    , m_lookAnimation(new QVariantAnimation(this)) {
    setFont(darkTheme().text.bodyLarge);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Reached by Tab only, so a mouse click leaves no focus mark behind.
    setFocusPolicy(Qt::TabFocus);
    m_scaleAnimation->setDuration(100);
    // Each animation step stores the value in m_scale and schedules a repaint; paintEvent reads it
    // from there.
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scale = v.toDouble();
        update();
    });
    m_lookAnimation->setDuration(150);
    // This one does the same for m_activeness, which paintLook receives as its blend factor.
    connect(m_lookAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_activeness = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { setPressed(false); });
    // isActive() also checks that m_onPressed holds a target, so an empty std::function is never
    // called.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isActive())
            m_onPressed();
    });
    setLabel(label);
    // Setting m_activeness to its target before applyActive makes the two equal, so a button
    // created inactive starts with the faint look instead of fading out of the default 1.0.
    m_activeness = isActive() ? 1.0 : 0.0;
    applyActive();
}

void RoundButtonWidget::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void RoundButtonWidget::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    applyActive();
}

void RoundButtonWidget::setEnabledFlag(bool enabled) {
    m_enabledFlag = enabled;
    applyActive();
}

void RoundButtonWidget::applyActive() {
    // An inactive button takes no input at all, so it can be neither pressed nor focused.
    setEnabled(isActive());
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const qreal target = isActive() ? 1.0 : 0.0;
    // A hidden button jumps straight to the new look. A visible one fades from its current
    // m_activeness, so a change that reverses mid-fade carries on from where it is.
    if (m_activeness != target && isVisible()) {
        m_lookAnimation->stop();
        m_lookAnimation->setStartValue(m_activeness);
        m_lookAnimation->setEndValue(target);
        m_lookAnimation->start();
    } else {
        m_activeness = target;
        update();
    }
}

void RoundButtonWidget::setPressed(bool pressed) {
    // Only an active button shrinks; letting go or a cancelled press always restores it.
    if (pressed && !isActive())
        return;
    // Repeating the same state would restart the animation for no change.
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    m_scaleAnimation->stop();
    // Starting from the current m_scale lets a release during the shrink grow back from the size
    // already reached.
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(pressed ? kPressedScale : 1.0);
    m_scaleAnimation->start();
}

void RoundButtonWidget::changeEvent(QEvent* event) {
    // A press that is cut short (the button turns inactive mid-press) returns to full size.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setPressed(false);
    // The event is passed on afterwards so QAbstractButton still handles it.
    QAbstractButton::changeEvent(event);
}

QSize RoundButtonWidget::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * (kPaddingX + kRing),
            metrics.height() + 2 * (kPaddingY + kRing)};
}

QSize RoundButtonWidget::minimumSizeHint() const {
    // The width may shrink to just the padding and the ring, while the height stays what the text
    // needs.
    return {2 * (kPaddingX + kRing), sizeHint().height()};
}

void RoundButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Scaling about the centre (translate, scale, translate back) shrinks the drawing evenly
    // toward the middle. The widget's rectangle, and so its click area, keeps its full size.
    p.translate(centre);
    p.scale(m_scale, m_scale);
    p.translate(-centre);
    paintLook(&p, rect(), text(), font(), m_activeness, hasFocus());
}

void RoundButtonWidget::paintLook(QPainter* p, const QRectF& outer, const QString& label,
                                  const QFont& font, qreal t, bool focused) {
    const ColorScheme& colors = darkTheme().colors;
    // Callers may pass their own painter, so its state is saved and restored, and antialiasing is
    // set here rather than assumed.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The ring: the primary gradient when active, the theme's disabled colour faintly when not.
    const QColor inactiveRing = withAlpha(darkTheme().disabledColor, 60);
    QLinearGradient ring(outer.topLeft(), outer.topRight());
    ring.setColorAt(0, blendColours(inactiveRing, colors.primary, t));
    // At alpha 153 the right end of the active ring is fainter than its left end, so the gradient
    // fades from left to right.
    ring.setColorAt(1, blendColours(inactiveRing, withAlpha(colors.primary, 153), t));
    p->setPen(Qt::NoPen);
    p->setBrush(ring);
    p->drawRoundedRect(outer, kOuterRadius, kOuterRadius);

    const QRectF inner = outer.adjusted(kRing, kRing, -kRing, -kRing);
    // The fill blends from fully transparent to opaque surface, so an inactive button shows only
    // its faint ring.
    p->setBrush(blendColours(withAlpha(colors.surface, 0), colors.surface, t));
    p->drawRoundedRect(inner, kInnerRadius, kInnerRadius);

    if (focused) {
        // Keyboard users see which button Enter or Space would press.
        p->setPen(QPen(withAlpha(colors.primary, 110), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        // The dotted mark sits 3 pixels inside the inner box, and its radius drops by the same 3
        // so it stays concentric.
        p->drawRoundedRect(inner.adjusted(3, 3, -3, -3), kInnerRadius - 3, kInnerRadius - 3);
    }

    p->setPen(blendColours(colors.onSurface, colors.primary, t));
    p->setFont(font);
    p->drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, label);
    p->restore();
}
