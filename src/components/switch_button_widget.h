#pragma once

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

// An on or off switch in the theme's colours. Each change by the user goes to the change
// action; setting the value from the screen's state does not.
class SwitchButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchButtonWidget(bool value, std::function<void(bool)> onChanged = {},
                                QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> m_onChanged;
    qreal m_position; // 0 off, 1 on, in between while the thumb moves
    QVariantAnimation* m_animation;
};
