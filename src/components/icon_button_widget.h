#pragma once

#include <QAbstractButton>

#include <functional>

// A round, borderless button showing one icon: a faint disc while the pointer is over it, a
// ring while it has the keyboard focus. Its accessible name says what it does.
class IconButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    // The box is the icon with 8 of padding on every side.
    IconButtonWidget(const QIcon& icon, int iconSize, const QString& accessibleName,
                     std::function<void()> onPressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_iconSize;
    bool m_hovered = false;
};
