#pragma once

#include <QAbstractButton>

#include <functional>

// A text button on a pill that lights up faintly while the pointer is over it; the close button
// of the popup dialog.
class TextHoverButton : public QAbstractButton {
    Q_OBJECT

public:
    TextHoverButton(const QString& label, std::function<void()> onPressed,
                    QWidget* parent = nullptr);

    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
