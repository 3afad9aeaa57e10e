#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

// The small transparent icon button of the title bar: 46 x 40 with 2 of margin left and right.
class WindowIconButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    WindowIconButtonWidget(const QIcon& icon, int iconSize, const QString& accessibleName,
                           std::function<void()> action, QWidget* parent = nullptr);

    void setGlyph(const QIcon& icon, const QString& accessibleName);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_iconSize;
    bool m_hovered = false;
};
