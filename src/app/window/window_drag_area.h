#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The empty part of the title bar: dragging it moves the window. The platform moves it where it
// can; elsewhere the window follows the pointer by hand.
class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> m_grabOffset; // pointer position relative to the window, moving by hand
};
