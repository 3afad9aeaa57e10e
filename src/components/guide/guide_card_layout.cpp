/*
 * Places a guide card of a fixed assumed height: its width is clamped to its limits, then its left
 * and top are kept between the window's margins.
 */
#include "components/guide/guide_card_layout.h"

#include <algorithm>

namespace guide_layout {

GuideCardLayout resolveCardLayout(QSizeF window, const std::optional<QRectF>& highlight,
                                  InteractiveGuideTooltipPosition position) {
    const qreal w = window.width();
    const qreal h = window.height();
    GuideCardLayout card;
    card.width = std::clamp(w - 2 * kEdgeMargin, kMinimumCardWidth, kMaximumCardWidth);
    // Never below the margin, so a narrow window still gives clamp a valid range: at width 200 the
    // card is pinned 16 from the left.
    const qreal maxLeft = std::max(kEdgeMargin, w - card.width - kEdgeMargin);
    const qreal maxTop = std::max(kEdgeMargin, h - kAssumedCardHeight - kEdgeMargin);
    const auto keepLeft = [&](qreal left) {
        return std::clamp(left, kEdgeMargin, maxLeft);
    };
    const auto keepTop = [&](qreal top) {
        return std::clamp(top, kEdgeMargin, maxTop);
    };

    if (!highlight) {
        card.left = keepLeft((w - card.width) / 2);
        card.top = keepTop((h - kAssumedCardHeight) / 2);
        return card;
    }

    const QRectF& r = *highlight;
    using enum InteractiveGuideTooltipPosition;
    if (position == automatic)
        position = h - r.bottom() >= r.top() ? bottom : top;
    card.left = keepLeft(r.center().x() - card.width / 2);
    const qreal below = r.bottom() + kHighlightGap;
    const qreal above = r.top() - kAssumedCardHeight - kHighlightGap;
    // The asked-for side is used when the card fits there; otherwise the other side, clamped
    // inside the margins.
    if (position == bottom)
        card.top = below <= maxTop ? below : keepTop(above);
    else
        card.top = above >= kEdgeMargin ? above : keepTop(below);
    return card;
}

} // namespace guide_layout
