#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>

class QMouseEvent;
class QWidget;
class QWindow;

// Resizes a frameless window from its four edges and corners, as a framed one would be: within a
// few pixels of an edge the pointer shows the resize cursor, and a press there hands the resize
// to the platform, or, where the platform cannot take it, follows the pointer by hand. A
// maximised, full-screen or fixed-size window is left alone.
class WindowEdgeResizer : public QObject {
    Q_OBJECT

public:
    static constexpr int kMargin = 5;       // the depth of an edge
    static constexpr int kCornerReach = 16; // how far a corner reaches along its two edges

    // Asks the platform to resize the window from the given edges; false when it cannot.
    using ResizeStarter = std::function<bool(QWindow*, Qt::Edges)>;

    explicit WindowEdgeResizer(QWidget* window);
    ~WindowEdgeResizer() override;

    // Replaces the platform's resize (tests watch the edges asked for).
    void setResizeStarter(ResizeStarter starter) { m_start = std::move(starter); }

    // The edges that a point of a window of the given size lies on; none inside.
    static Qt::Edges edgesAt(QPoint pos, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    bool resizable() const;
    bool handleMouse(const QMouseEvent& event);
    void showEdgeCursor(Qt::Edges edges);
    void resizeByHand(QPoint global);

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    ResizeStarter m_start;
    bool m_cursorShown = false;
    Qt::Edges m_cursorEdges;
    bool m_edgePressed = false; // until its release, which the page never sees either
    // While resizing by hand: the edges that follow the pointer, from where they started.
    Qt::Edges m_handEdges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};
