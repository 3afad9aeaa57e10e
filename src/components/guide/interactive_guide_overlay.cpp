/*
 * Runs a step-by-step tour over a screen: showInteractiveGuide creates the overlay, opens it on a
 * modal layer and waits until that layer is dismissed. The overlay owns a spotlight child that
 * dims everything but the current target, and a card that shows the step; placeParts recomputes
 * both from the target's live box whenever the step, the size or a scroll position changes. The
 * card's buttons drive _goForward, _goBack and _closeGuide, and forward may first await the step's
 * own action. Scroll bars moved to reveal targets are recorded and put back by dismissOverlay,
 * which Skip, Escape, finishing and the screen's destruction all go through and which m_closed
 * lets run only once.
 */
#include "components/guide/interactive_guide_overlay.h"

#include "components/guide/guide_button.h"
#include "components/guide/guide_card_layout.h"
#include "components/guide/guide_card_widget.h"
#include "components/guide/spotlight_overlay_painter.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "core/task_utils.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

QCoro::Task<> showInteractiveGuide(QWidget* screen, GuideTargets targets,
                                   QList<InteractiveGuideStep> steps) {
    // With no steps or no screen nothing opens and the task completes at once.
    if (steps.isEmpty() || !screen)
        co_return;
    auto* overlay = new InteractiveGuideOverlay(screen, std::move(targets), std::move(steps));
    OverlayOptions options;
    options.barrierDismissible = false;
    options.barrierColor = Qt::transparent; // the overlay dims the window itself
    options.inset = 0;
    // Escape leaves the tour as "Skip" does.
    options.onEscape = [overlay = QPointer<InteractiveGuideOverlay>(overlay)] {
        if (overlay)
            overlay->_closeGuide();
    };
    OverlayLayer* layer = OverlayHost::of(screen)->open(overlay, options);
    layer->setAccessibleName(InteractiveGuideOverlay::tr("Interactive guide"));
    // Completes once the layer is dismissed, which dismissOverlay triggers.
    co_await layer->untilDismissed();
}

InteractiveGuideOverlay::InteractiveGuideOverlay(QWidget* screen, GuideTargets targets,
                                                 QList<InteractiveGuideStep> steps, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_targets(std::move(targets))
    , m_steps(std::move(steps))
    , m_spotlight(new SpotlightOverlayPainter(this))
    , m_card(new GuideCardWidget(this)) {
    setAccessibleName(tr("Interactive guide"));
    connect(m_card, &GuideCardWidget::backPressed, this, &InteractiveGuideOverlay::_goBack);
    connect(m_card, &GuideCardWidget::skipPressed, this, &InteractiveGuideOverlay::_closeGuide);
    connect(m_card, &GuideCardWidget::forwardPressed, this,
            [this] { startDetached(_goForward(), "Guide step"); });
    // A tour about a screen that has gone has nothing left to show.
    if (screen)
        connect(screen, &QObject::destroyed, this, &InteractiveGuideOverlay::_closeGuide);
    // Fills the card for step 0 at once; it is placed against its target again when resizeEvent
    // gives the overlay its real size.
    redrawStep();
}

QSize InteractiveGuideOverlay::sizeHint() const {
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

void InteractiveGuideOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The fade-in, the initial focus on the forward button and the first reveal happen on the
    // first show only, not when the overlay is shown again.
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    // Once faded in, the overlay is drawn directly again, not through the effect.
    connect(fade, &QAbstractAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_card->forwardButton()->setFocus(Qt::OtherFocusReason);
    // Queued so the screen beneath is laid out first; the first target is revealed without
    // animation.
    QMetaObject::invokeMethod(
        this, [this] { _ensureCurrentStepTargetVisible(false); }, Qt::QueuedConnection);
}

void InteractiveGuideOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The spotlight always covers the whole overlay.
    m_spotlight->setGeometry(rect());
    placeParts();
    // The screen beneath is laid out for the new size after this; follow it then.
    QMetaObject::invokeMethod(
        this, [this] { placeParts(); }, Qt::QueuedConnection);
}

void InteractiveGuideOverlay::mousePressEvent(QMouseEvent* event) {
    // Accepting stops presses, releases, double clicks and wheel turns here instead of passing
    // them on to the parent; the spotlight lets mouse events through, so clicks in the hole also
    // land here.
    event->accept();
}

void InteractiveGuideOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void InteractiveGuideOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void InteractiveGuideOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}

QCoro::Task<> InteractiveGuideOverlay::_goForward() {
    // m_forwardRunning turns away repeated presses while an action is being awaited.
    if (m_closed || m_forwardRunning || m_steps.isEmpty())
        co_return;
    const int index = m_index;
    const InteractiveGuideStep step = m_steps[index]; // its action outlives a closed overlay
    if (step.onForward) {
        const QPointer<InteractiveGuideOverlay> self(this);
        // A second press would run the action twice; the button waits for the first.
        setForwardRunning(true);
        // A failing action leaves the guide on the same step with the button enabled again, if the
        // overlay still exists, and the exception goes on to whoever runs the task.
        try {
            co_await step.onForward();
        } catch (...) {
            if (self)
                setForwardRunning(false); // the step stays, ready to try again
            throw;
        }
        // The overlay may have been deleted or closed while the action ran; then nothing more is
        // done.
        if (!self || m_closed)
            co_return;
        setForwardRunning(false);
        if (step.endsGuideOnForward) {
            _closeGuide();
            co_return;
        }
        if (m_index != index)
            co_return; // the user went back meanwhile
    }
    // With 4 steps, forward at index 2 moves to 3, and forward at index 3 finishes.
    if (index < m_steps.size() - 1)
        _setCurrentStepIndex(index + 1);
    else
        _finishGuide();
}

void InteractiveGuideOverlay::_goBack() {
    if (m_index > 0)
        _setCurrentStepIndex(m_index - 1);
}

void InteractiveGuideOverlay::_closeGuide() {
    dismissOverlay();
}

// Finishing closes just as skipping does.
void InteractiveGuideOverlay::_finishGuide() {
    dismissOverlay();
}

void InteractiveGuideOverlay::dismissOverlay() {
    // Later calls, such as the screen's destruction after Skip, return here without doing
    // anything.
    if (m_closed)
        return;
    m_closed = true;
    // Animations stop first, so none sets a bar again after scrollBack has restored it.
    stopScrolling();
    scrollBack();
    // When the parent is an OverlayLayer it is dismissed, which ends showInteractiveGuide's wait;
    // under any other parent the overlay is only hidden.
    if (auto* layer = qobject_cast<OverlayLayer*>(parentWidget()))
        layer->dismiss();
    else
        hide();
}

void InteractiveGuideOverlay::_setCurrentStepIndex(int index) {
    // An unchanged or out-of-range index is ignored and the step stays as it is.
    if (index == m_index || index < 0 || index >= m_steps.size())
        return;
    m_index = index;
    redrawStep();
    // The new step is drawn first; its element is brought into view after that frame.
    QMetaObject::invokeMethod(
        this, [this] { _ensureCurrentStepTargetVisible(true); }, Qt::QueuedConnection);
}

void InteractiveGuideOverlay::redrawStep() {
    if (m_steps.isEmpty())
        return;
    m_card->showStep(m_index, int(m_steps.size()), m_steps[m_index]);
    // showStep leaves the forward button's enabled state alone, so it is applied again from
    // m_forwardRunning.
    m_card->setForwardEnabled(!m_forwardRunning);
    placeParts();
}

void InteractiveGuideOverlay::setForwardRunning(bool running) {
    m_forwardRunning = running;
    m_card->setForwardEnabled(!running);
    // When an action ends, the forward button gets the keyboard focus back, but only while the
    // overlay is on screen.
    if (!running && isVisible())
        m_card->forwardButton()->setFocus(Qt::OtherFocusReason);
}

std::optional<QRectF>
InteractiveGuideOverlay::_resolveRectForTarget(const InteractiveGuideStep& step) const {
    if (!step.targetKey)
        return std::nullopt;
    QWidget* target = m_targets.find(*step.targetKey);
    // A target that is gone, hidden, zero-sized or in another window gives no highlight, and the
    // card is then placed without one.
    if (!target || !target->isVisible() || target->window() != window() || target->width() <= 0 ||
        target->height() <= 0)
        return std::nullopt;
    // Both points are mapped through their common window, so the target need not be a child of the
    // overlay.
    const QPoint inWindow = target->mapTo(window(), QPoint(0, 0));
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    return QRectF(QRect(inWindow - origin, target->size()));
}

QRectF InteractiveGuideOverlay::_applyPadding(const QRectF& box, const QMargins& padding) {
    // Grows the box outward on each side: (100, 50, 40×20) with 8 all round becomes (92, 42,
    // 56×36).
    return box.adjusted(-padding.left(), -padding.top(), padding.right(), padding.bottom());
}

void InteractiveGuideOverlay::placeParts() {
    if (m_steps.isEmpty() || m_closed)
        return;
    const InteractiveGuideStep& step = m_steps[m_index];
    // Recomputed from live geometry on every call, so the hole follows the element as it moves or
    // scrolls.
    std::optional<QRectF> highlight = _resolveRectForTarget(step);
    if (highlight)
        highlight = _applyPadding(*highlight, step.highlightPadding);
    m_spotlight->setHole(highlight);
    const auto layout =
        guide_layout::resolveCardLayout(QSizeF(size()), highlight, step.tooltipPosition);
    const int width = qRound(layout.width);
    // fitToWidth gives the card's height for the chosen width; the shadow margins are added
    // afterwards, outside this box.
    const QRect box(qRound(layout.left), qRound(layout.top), width, m_card->fitToWidth(width));
    m_card->setGeometry(box.marginsAdded(m_card->contentsMargins()));
    // Keeps the card above its spotlight sibling.
    m_card->raise();
}

void InteractiveGuideOverlay::_ensureCurrentStepTargetVisible(bool animated) {
    if (m_closed || m_steps.isEmpty())
        return;
    // Scrolls still running for an earlier step are stopped before new ones start.
    stopScrolling();
    const InteractiveGuideStep& step = m_steps[m_index];
    if (QWidget* target = step.targetKey ? m_targets.find(*step.targetKey) : nullptr) {
        // Walks up through each enclosing scroll area, so a target inside nested areas is brought
        // into view in each one; the isAncestorOf check skips an area whose scrolled widget does
        // not hold the target.
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (area && area->widget() && area->widget()->isAncestorOf(target))
                scrollIntoView(area, target, animated);
        }
    }
    placeParts();
}

void InteractiveGuideOverlay::scrollIntoView(QScrollArea* area, QWidget* target, bool animated) {
    // The target's box in the coordinates of the area's scrolled widget, which is what the scroll
    // values measure.
    const QRect box(target->mapTo(area->widget(), QPoint(0, 0)), target->size());
    const QSize view = area->viewport()->size();
    // For each axis: an element at 500, 100 high, in a 400 high view gives 500 − 300 × 0.2 = 440,
    // clamped to the bar's range; a bar already there is left alone.
    const auto bring = [&](QScrollBar* bar, int start, int extent, int visible) {
        // The element's leading edge at 20 % of the room the viewport leaves around it.
        const int wanted = std::clamp(int(start - (visible - extent) * kScrollAlignment),
                                      bar->minimum(), bar->maximum());
        if (wanted == bar->value())
            return;
        // Only a bar's first value is recorded, so scrollBack returns it to where it stood before
        // the tour, however many steps moved it.
        const bool known = std::any_of(m_scrolledFrom.begin(), m_scrolledFrom.end(),
                                       [bar](const auto& from) { return from.first == bar; });
        if (!known)
            m_scrolledFrom.append({QPointer<QScrollBar>(bar), bar->value()});
        if (!animated) {
            bar->setValue(wanted);
            return;
        }
        // Parented to the bar, so it is deleted along with the bar; DeleteWhenStopped also frees
        // it when it ends or when stopScrolling stops it.
        auto* animation = new QVariantAnimation(bar);
        animation->setDuration(kScrollMs);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->setStartValue(bar->value());
        animation->setEndValue(wanted);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, bar](const QVariant& value) {
                    bar->setValue(value.toInt());
                    placeParts(); // the hole and the card follow the element
                });
        // Tracked weakly so that stopScrolling never touches an animation that has already been
        // deleted.
        m_scrolls.append(animation);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    bring(area->verticalScrollBar(), box.top(), box.height(), view.height());
    bring(area->horizontalScrollBar(), box.left(), box.width(), view.width());
}

void InteractiveGuideOverlay::scrollBack() {
    for (const auto& [bar, value] : std::as_const(m_scrolledFrom)) {
        // Bars deleted since they were moved are skipped.
        if (bar)
            bar->setValue(value);
    }
    m_scrolledFrom.clear();
}

void InteractiveGuideOverlay::stopScrolling() {
    for (const QPointer<QVariantAnimation>& animation : std::as_const(m_scrolls)) {
        if (animation)
            animation->stop(); // deletes it
    }
    m_scrolls.clear();
}
