#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The empty part of the title bar: dragging it moves the window. The platform moves it where it
// can; elsewhere the window follows the pointer by hand. The page runs on under the bar, so a
// click that does not become a drag goes to what lies beneath (the chat page's tabs, say).
class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startMove();
    void clickBeneath(const QMouseEvent& release);

    std::optional<QPoint> m_pressAt;    // global, while the button is down and nothing moved yet
    std::optional<QPoint> m_grabOffset; // pointer position relative to the window, moving by hand
    bool m_moving = false;
};
