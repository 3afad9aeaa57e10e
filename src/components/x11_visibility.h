#pragma once

#include <QByteArray>
#include <QWindow>

#include <optional>

// What the X server says of a window's visibility, where the program runs on X11. Without a
// compositing manager the server tells when a window is wholly covered (by another window, or
// by a screen locker's); Qt itself still counts such a window as exposed.
namespace x11_visibility {

// Asks the server to tell `window`'s visibility from now on; false off X11.
bool watch(QWindow& window);

// For a native event: whether it tells that the window `id` is wholly covered (true) or
// seen at least in part (false); nothing for any other event.
std::optional<bool> fullyObscured(const QByteArray& eventType, void* message, WId id);

} // namespace x11_visibility
