#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class QToolButton;

// The screen of "/logo": the floating logo button (the window is 80 x 80 and stays on top).
// Dragging it anywhere moves the window; a tap opens the mini chat; the small cross at the top
// right hides the window to the tray.
class LogoButtonPage : public QWidget {
    Q_OBJECT

public:
    explicit LogoButtonPage(QWidget* parent = nullptr);

    QToolButton* closeMark() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startMove();

    QToolButton* m_close;
    QPixmap m_logo;
    std::optional<QPoint> m_pressAt;    // global, while the button is down
    std::optional<QPoint> m_grabOffset; // pointer relative to the window, moving by hand
    bool m_dragging = false;
};
