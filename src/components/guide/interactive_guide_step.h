#pragma once

#include <QMargins>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <optional>

// Where a guide step's card stands relative to its highlight. (`automatic` is the side with
// more room; the word "auto" is taken in C++.)
enum class InteractiveGuideTooltipPosition { automatic, top, bottom };

// One step of an interactive guide, as a screen describes it.
struct InteractiveGuideStep {
    // The element to highlight, by its key in the screen's guide targets; none (or an element
    // that is not on screen) shows the card centred without a highlight.
    std::optional<QString> targetKey;
    QString title;
    QString description;
    InteractiveGuideTooltipPosition tooltipPosition = InteractiveGuideTooltipPosition::automatic;
    // Added around the element's box on each side.
    QMargins highlightPadding{8, 8, 8, 8};
    // In place of "Next" or "Finish".
    std::optional<QString> forwardLabel;
    // Run, and waited for, when the forward button is pressed.
    std::function<QCoro::Task<>()> onForward;
    // After onForward the guide closes instead of moving on.
    bool endsGuideOnForward = false;
};
