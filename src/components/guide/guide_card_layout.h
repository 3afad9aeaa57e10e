#pragma once

#include "components/guide/interactive_guide_step.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace guide_layout {

inline constexpr qreal kEdgeMargin = 16;
inline constexpr qreal kHighlightGap = 14;
inline constexpr qreal kAssumedCardHeight = 265;
inline constexpr qreal kMinimumCardWidth = 280;
inline constexpr qreal kMaximumCardWidth = 360;

// Where a guide card goes, in window coordinates; its height follows its content.
struct GuideCardLayout {
    qreal width = 0;
    qreal left = 0;
    qreal top = 0;
    bool operator==(const GuideCardLayout&) const = default;
};

// Places the card in a window of the given size beside the highlight (centred without one),
// on the side the position asks for when there is room, never past the window's margins.
GuideCardLayout resolveCardLayout(QSizeF window, const std::optional<QRectF>& highlight,
                                  InteractiveGuideTooltipPosition position);

} // namespace guide_layout
