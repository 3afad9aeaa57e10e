#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;
class QVariantAnimation;

// The primary button of every screen: a light pill inside a 2-wide gradient ring. It is active
// when its enabled flag is set and it has a press action; an inactive button shows a faint
// ring, does nothing and does not react to presses. While pressed it shrinks to 96 %.
class RoundButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal kPressedScale = 0.96;

    RoundButtonWidget(const QString& label, std::function<void()> onPressed = {},
                      bool enabledFlag = true, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setOnPressed(std::function<void()> onPressed);
    void setEnabledFlag(bool enabled);

    bool isActive() const { return m_enabledFlag && bool(m_onPressed); }
    bool pressedFlag() const { return m_pressed; }
    // The scale the button is drawn at now (1 at rest, 0.96 pressed, in between while changing).
    qreal currentScale() const { return m_scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws the button's look into the box, for rows that paint their buttons: activeness 1 is
    // the active look, 0 the inactive one.
    static void paintLook(QPainter* painter, const QRectF& box, const QString& label,
                          const QFont& font, qreal activeness, bool focused = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyActive();
    void setPressed(bool pressed);

    std::function<void()> m_onPressed;
    bool m_enabledFlag;
    bool m_pressed = false;
    qreal m_scale = 1.0;
    qreal m_activeness = 1.0; // 1 active, 0 inactive, in between while the look changes
    QVariantAnimation* m_scaleAnimation;
    QVariantAnimation* m_lookAnimation;
};
