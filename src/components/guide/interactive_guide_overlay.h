#pragma once

#include "components/guide/guide_targets.h"
#include "components/guide/interactive_guide_step.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class GuideCardWidget;
class QScrollArea;
class QScrollBar;
class QVariantAnimation;
class SpotlightOverlayPainter;

// Opens the spotlight tour of a screen over its window and completes once the tour has
// closed; with no steps it opens nothing and completes at once. The targets name the screen's
// elements that the steps highlight.
QCoro::Task<> showInteractiveGuide(QWidget* screen, GuideTargets targets,
                                   QList<InteractiveGuideStep> steps);

// The tour itself, lying on a modal layer of its own with a transparent barrier: the dimming
// with the hole over the current step's element, and the card beside it. No pointer input
// reaches the screen beneath, not even through the hole. It keeps only the current step's
// index, and where the scroll areas it moved stood; it closes by itself when its screen goes,
// and on closing puts those scroll areas back, so the page is left as the tour found it.
class InteractiveGuideOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeInMs = 180;
    static constexpr int kScrollMs = 280;
    static constexpr qreal kScrollAlignment = 0.2;

    InteractiveGuideOverlay(QWidget* screen, GuideTargets targets,
                            QList<InteractiveGuideStep> steps, QWidget* parent = nullptr);

    int currentStepIndex() const { return m_index; }
    const QList<InteractiveGuideStep>& steps() const { return m_steps; }
    GuideCardWidget* card() const { return m_card; }
    SpotlightOverlayPainter* spotlight() const { return m_spotlight; }
    bool isOpen() const { return !m_closed; }
    // Whether the current step's forward action is still running.
    bool forwardRunning() const { return m_forwardRunning; }

    // The overlay fills its layer.
    QSize sizeHint() const override;

    QCoro::Task<> _goForward();
    void _goBack();
    void _closeGuide();
    void _finishGuide();
    void _setCurrentStepIndex(int index);
    void _ensureCurrentStepTargetVisible(bool animated = true);
    // The element's box in this overlay's coordinates, when it is on screen and laid out.
    std::optional<QRectF> _resolveRectForTarget(const InteractiveGuideStep& step) const;
    static QRectF _applyPadding(const QRectF& box, const QMargins& padding);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void redrawStep();
    void placeParts();
    void scrollIntoView(QScrollArea* area, QWidget* target, bool animated);
    void stopScrolling();
    void scrollBack();
    void setForwardRunning(bool running);
    void dismissOverlay();

    QPointer<QWidget> m_screen;
    GuideTargets m_targets;
    QList<InteractiveGuideStep> m_steps;
    int m_index = 0;
    bool m_forwardRunning = false;
    bool m_closed = false;
    bool m_shownBefore = false;
    SpotlightOverlayPainter* m_spotlight;
    GuideCardWidget* m_card;
    QList<QPointer<QVariantAnimation>> m_scrolls;
    QList<std::pair<QPointer<QScrollBar>, int>> m_scrolledFrom;
};
