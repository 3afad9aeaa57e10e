/*
 * Watches a frameless top-level widget and its native window. Moves near an edge set an
 * application-wide resize cursor, and a left press there starts a resize. The resize is first
 * handed to the starter, which by default is the platform's system resize. When the starter
 * returns false, the edges follow the pointer by hand from the geometry they had at the press.
 * Mouse events are filtered on the native window, so each show of the widget and each change of
 * its native window attaches the filter to the current one. Edge presses and their releases are
 * eaten, so the page beneath never sees them.
 */
#include "shell/window/window_edge_resizer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Opposite corners share a diagonal cursor, and a single edge gets a straight arrow.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

} // namespace

WindowEdgeResizer::WindowEdgeResizer(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_start([](QWindow* handle, Qt::Edges edges) { return handle->startSystemResize(edges); }) {
    // The native window comes and goes with the widget's (a change of window flags makes a new
    // one), so the filter follows it.
    m_window->installEventFilter(this);
    // Picks up a native window that already exists. If there is none yet, Show or WinIdChange
    // attaches it later.
    attach();
}

WindowEdgeResizer::~WindowEdgeResizer() {
    // Gives back the application cursor if this object still holds an override.
    showEdgeCursor({});
}

Qt::Edges WindowEdgeResizer::edgesAt(QPoint pos, QSize size) {
    // Gives the low edge within reach of the start, or else the high edge within reach of the end.
    const auto near = [](int at, int length, int reach, Qt::Edge low, Qt::Edge high) {
        if (at < reach)
            return Qt::Edges(low);
        if (at >= length - reach)
            return Qt::Edges(high);
        return Qt::Edges();
    };
    const Qt::Edges across = near(pos.x(), size.width(), kMargin, Qt::LeftEdge, Qt::RightEdge);
    const Qt::Edges along = near(pos.y(), size.height(), kMargin, Qt::TopEdge, Qt::BottomEdge);
    // Near one edge only, the longer corner reach turns the point into a corner. Example for an
    // 800 x 600 window: at (2, 10), x is within the margin of 5, so the point is on the left edge;
    // y is only within the reach of 16, so the point is top-left.
    if (across && !along)
        return across | near(pos.y(), size.height(), kCornerReach, Qt::TopEdge, Qt::BottomEdge);
    if (along && !across)
        return along | near(pos.x(), size.width(), kCornerReach, Qt::LeftEdge, Qt::RightEdge);
    // Inside, this gives no edges. Within the margin of two edges at once, it gives a corner.
    return across | along;
}

void WindowEdgeResizer::attach() {
    QWindow* handle = m_window->windowHandle();
    // The same native window, or still none: there is nothing to move.
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool WindowEdgeResizer::resizable() const {
    const Qt::WindowStates state = m_window->windowState();
    // Equal minimum and maximum sizes mean a fixed size, which gets no edges.
    return !(state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
           m_window->minimumSize() != m_window->maximumSize();
}

bool WindowEdgeResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            attach();
        else if (event->type() == QEvent::Hide)
            showEdgeCursor({});
        // Widget events are only watched, never eaten.
        return false;
    }
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return handleMouse(*static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        // While resizing by hand, the pointer may run ahead of the edge and out of the window, and
        // the cursor must stay.
        if (!m_handEdges)
            showEdgeCursor({});
        return false;
    default:
        return false;
    }
}

bool WindowEdgeResizer::handleMouse(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    const QPoint global = event.globalPosition().toPoint();
    // While resizing by hand, every mouse event goes to the resize and none reach the page. The
    // left release ends it and shows the cursor for wherever the pointer now is.
    if (m_handEdges) {
        if (event.type() == QEvent::MouseMove) {
            resizeByHand(global);
        } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
            m_handEdges = {};
            m_edgePressed = false;
            showEdgeCursor(edgesAt(pos, m_window->size()));
        }
        return true;
    }
    if (m_edgePressed && event.type() == QEvent::MouseButtonRelease &&
        event.button() == Qt::LeftButton) {
        m_edgePressed = false;
        return true; // the release of an edge press, after the platform's resize
    }
    // A window that cannot be resized gets no edges, so moves clear the cursor and presses pass
    // through.
    const Qt::Edges edges = resizable() ? edgesAt(pos, m_window->size()) : Qt::Edges();
    switch (event.type()) {
    case QEvent::MouseMove:
        // A drag that began inside (text being selected, say) keeps its own cursor.
        if (event.buttons() == Qt::NoButton)
            showEdgeCursor(edges);
        return false;
    case QEvent::MouseButtonPress:
        if (!edges || event.button() != Qt::LeftButton)
            return false;
        showEdgeCursor(edges);
        m_edgePressed = true;
        // When the starter refuses, the press point and the geometry at the press become the
        // anchor for each later move.
        if (!m_start(m_handle, edges)) {
            m_handEdges = edges;
            m_pressGlobal = global;
            m_startGeometry = m_window->geometry();
        }
        return true; // the widget beneath never sees an edge press
    default:
        return false;
    }
}

void WindowEdgeResizer::resizeByHand(QPoint global) {
    // Every move works from the starting geometry, not the last one, so small errors never add up.
    const QPoint moved = global - m_pressGlobal;
    const QSize least = m_window->minimumSize();
    const QSize most = m_window->maximumSize();
    QRect geometry = m_startGeometry;
    // Each moving edge stops where the window would get smaller or larger than allowed; the
    // opposite edge stays put.
    if (m_handEdges & Qt::LeftEdge)
        geometry.setLeft(std::clamp(geometry.left() + moved.x(),
                                    geometry.right() + 1 - most.width(),
                                    geometry.right() + 1 - least.width()));
    if (m_handEdges & Qt::RightEdge)
        geometry.setWidth(std::clamp(geometry.width() + moved.x(), least.width(), most.width()));
    if (m_handEdges & Qt::TopEdge)
        geometry.setTop(std::clamp(geometry.top() + moved.y(),
                                   geometry.bottom() + 1 - most.height(),
                                   geometry.bottom() + 1 - least.height()));
    if (m_handEdges & Qt::BottomEdge)
        geometry.setHeight(
            std::clamp(geometry.height() + moved.y(), least.height(), most.height()));
    m_window->setGeometry(geometry);
}

void WindowEdgeResizer::showEdgeCursor(Qt::Edges edges) {
    // An application-wide override: the widgets under the edge would otherwise put their own
    // cursors back as the pointer crosses them.
    if (!edges) {
        if (m_cursorShown)
            QGuiApplication::restoreOverrideCursor();
        m_cursorShown = false;
        m_cursorEdges = {};
        return;
    }
    // The override cursor is a stack. Setting the same cursor again would push a second entry that
    // a single restore would not take off.
    if (edges == m_cursorEdges && m_cursorShown)
        return;
    if (m_cursorShown)
        QGuiApplication::changeOverrideCursor(cursorFor(edges));
    else
        QGuiApplication::setOverrideCursor(cursorFor(edges));
    m_cursorShown = true;
    m_cursorEdges = edges;
}
