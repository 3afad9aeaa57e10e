/*
 * Adds visibility-change events to a window's X11 event mask and reads those events back from Qt's
 * native event stream, answering whether the window is fully covered.
 */
#include "components/x11_visibility.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace x11_visibility {

bool watch(QWindow& window) {
    // The native interface is null off X11, which ends up returning false.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // The window must already have a platform handle, since its X id is needed below.
    if (!connection || !window.handle())
        return false;
    const auto id = xcb_window_t(window.winId());
    // Added to the events that Qt chose, which stay as they were.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    if (!attributes)
        return false;
    // OR-ing into the mask the window already has keeps every event Qt selected.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    // The xcb reply is allocated with malloc, so free releases it.
    std::free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    // Flushing sends the request now rather than with a later one.
    xcb_flush(connection);
    return true;
}

std::optional<bool> fullyObscured(const QByteArray& eventType, void* message, WId id) {
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit only marks events delivered through SendEvent, so it is masked off before
    // comparing types.
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return std::nullopt;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    // Visibility events for other windows are not answered.
    if (visibility->window != xcb_window_t(id))
        return std::nullopt;
    return visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
}

} // namespace x11_visibility
