#pragma once

#include <QAbstractButton>

#include <functional>

// A button of the guide's light card: filled in the primary colour (the forward button) or
// text only in the primary colour (Back, Skip), with a faint tint while the pointer is over it.
class GuideButton : public QAbstractButton {
    Q_OBJECT

public:
    GuideButton(const QString& label, bool filled, std::function<void()> onPressed,
                QWidget* parent = nullptr);

    bool filled() const { return m_filled; }
    // Changes the label and the accessible name together.
    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_filled;
    bool m_hovered = false;
};
