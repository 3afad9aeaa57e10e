#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QWindow;

// How one modal layer behaves.
struct OverlayOptions {
    // Whether a click on the dimmed barrier (and Escape) dismisses the layer.
    bool barrierDismissible = true;
    // What assistive technology calls the dismissing barrier; "Dismiss" when empty.
    QString barrierLabel{};
    // What Escape does on a layer whose barrier does not dismiss it (the guide's "Skip").
    std::function<void()> onEscape{};
    // A press on the dismissing barrier goes on to what lies beneath, which the user can see
    // and may have aimed at: for a notice that appears on its own, under a pointer already on
    // its way (the greeting after the set-up reminder).
    bool barrierPassesClicks = false;
    QColor barrierColor = QColor(0, 0, 0, 138);
    // The least space between the content's box and the window's edges.
    int inset = 24;
};

// One modal layer of the overlay host: a dimmed barrier over the whole window with its content
// centred on it. The content's contents margins are room it paints into (shadows) and do not
// count as its box. A layer dismisses only itself. Assistive technology reads it as a modal
// dialog named by its content (a dialog's title), and a barrier that dismisses as a button
// under it.
class OverlayLayer : public QWidget {
    Q_OBJECT

public:
    OverlayLayer(QWidget* content, OverlayOptions options, QWidget* parent = nullptr);
    // A layer destroyed with its window counts as dismissed.
    ~OverlayLayer() override;

    QWidget* content() const { return m_content; }
    // The barrier's button for assistive technology; nullptr when the barrier does not dismiss.
    QAbstractButton* barrierButton() const { return m_barrier; }
    const OverlayOptions& options() const { return m_options; }
    bool isDismissed() const { return m_state->dismissed; }
    // The content's box in the layer's coordinates.
    QRect contentBox() const;

    // Hides the layer, tells its waiters and deletes it later. Later calls do nothing.
    void dismiss();

    // Ties the layer to an owner (the page it tells about): the layer is dismissed when the
    // owner goes.
    void setOwner(QObject* owner);
    QObject* owner() const { return m_owner; }

    // An awaitable that completes once the layer is dismissed, however that happens. It resumes
    // from the event loop, never from inside the handler that dismissed the layer.
    auto untilDismissed() { return Awaiter{m_state}; }

signals:
    void dismissed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct State {
        bool dismissed = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->dismissed; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    void placeContent();
    void markDismissed();
    // takeClickTail: the click sequence that closed the layer was the layer's, and what is
    // left of it must not reach the page beneath.
    void close(bool takeClickTail);
    bool passesPressOn(const QPoint& inWindow) const;

    QPointer<QWidget> m_content;
    QAbstractButton* m_barrier = nullptr;
    QPointer<QObject> m_owner;
    OverlayOptions m_options;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_pressedOnBarrier = false;
    QPointer<QWindow> m_watchedWindow; // for a barrier that passes clicks on
};
