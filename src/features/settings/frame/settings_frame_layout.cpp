/*
 * Turns a page's card size rules into pixel sizes for the current window, one side at a time.
 */
#include "features/settings/frame/settings_frame_layout.h"

#include <algorithm>
#include <cmath>

namespace settings_frame {

namespace {

// Example: atMost 750 with room 600 gives 600, and never below 0. windowShare 0.75 of 901 gives
// 675, rounded down.
std::optional<int> resolve(const CardExtent& extent, int windowSide, int room) {
    switch (extent.kind) {
    case Kind::content:
        return std::nullopt;
    case Kind::fixed:
        return int(extent.value);
    case Kind::atMost:
        return std::max(0, std::min(int(extent.value), room));
    case Kind::windowShare:
        return int(std::floor(windowSide * extent.value));
    }
    return std::nullopt;
}

} // namespace

CardSize resolveCardSize(const SettingsFrameLayout& layout, QSize contentArea, int room) {
    return {resolve(layout.cardWidth, contentArea.width(), room),
            resolve(layout.cardHeight, contentArea.height(), room)};
}

} // namespace settings_frame
