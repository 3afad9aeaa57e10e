#include "components/overlay_layer.h"

#include "components/click_tail_filter.h"
#include "components/overlay_host.h"
#include "components/overlay_layer_accessible.h"
#include "components/paint_parts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>

namespace {

// The barrier as assistive technology reads it: a button that dismisses the layer. The pointer
// passes through it to the layer, which tells a click beside the content from one on it.
class BarrierButton : public QAbstractButton {
public:
    BarrierButton(const QString& label, QWidget* parent)
        : QAbstractButton(parent) {
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::NoFocus); // Escape does for the keyboard what it does
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

OverlayLayer::OverlayLayer(QWidget* content, OverlayOptions options, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_options(options) {
    static const bool accessible = [] {
        QAccessible::installFactory(&OverlayLayerAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    if (m_options.barrierDismissible) {
        // Made before the content is taken in, so it lies beneath it.
        m_barrier = new BarrierButton(
            m_options.barrierLabel.isEmpty() ? tr("Dismiss") : m_options.barrierLabel, this);
        connect(m_barrier, &QAbstractButton::clicked, this, &OverlayLayer::dismiss);
    }
    if (m_content) {
        m_content->setParent(this);
        // The content's size may follow its text; keep it placed when it changes.
        m_content->installEventFilter(this);
        m_content->show();
    }
}

OverlayLayer::~OverlayLayer() {
    markDismissed();
}

QRect OverlayLayer::contentBox() const {
    if (!m_content)
        return {};
    return m_content->geometry().marginsRemoved(m_content->contentsMargins());
}

void OverlayLayer::dismiss() {
    close(true);
}

void OverlayLayer::close(bool takeClickTail) {
    if (m_state->dismissed)
        return;
    // Marked first, so the focus that leaves the hidden layer is not pulled back into it.
    markDismissed();
    // Let go of the focus before hiding: a hidden focus widget hands the focus on along the
    // tab chain, which would put it on whatever comes next (a title-bar button). The host
    // gives it back to where it was.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    if (hasFocus())
        clearFocus();
    hide();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    // The click that closed it may go on (a double click): what follows must not reach the
    // page beneath.
    if (takeClickTail)
        ClickTailFilter::arm(this);
    emit dismissed();
    deleteLater();
}

void OverlayLayer::setOwner(QObject* owner) {
    if (m_owner)
        disconnect(m_owner, &QObject::destroyed, this, &OverlayLayer::dismiss);
    m_owner = owner;
    if (owner)
        connect(owner, &QObject::destroyed, this, &OverlayLayer::dismiss);
}

void OverlayLayer::markDismissed() {
    if (m_state->dismissed)
        return;
    m_state->dismissed = true;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(m_state->waiters);
    for (std::coroutine_handle<> waiter : waiters) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

void OverlayLayer::placeContent() {
    if (!m_content)
        return;
    const QMargins paintRoom = m_content->contentsMargins();
    const QRect available = rect().marginsRemoved(
        QMargins(m_options.inset, m_options.inset, m_options.inset, m_options.inset));
    const QSize hint = m_content->sizeHint().shrunkBy(paintRoom);
    const int minimumWidth =
        std::max(0, m_content->minimumWidth() - paintRoom.left() - paintRoom.right());
    const int width = std::max(minimumWidth, std::min(hint.width(), available.width()));
    const int outerWidth = width + paintRoom.left() + paintRoom.right();
    int height = m_content->hasHeightForWidth()
                     ? m_content->heightForWidth(outerWidth) - paintRoom.top() - paintRoom.bottom()
                     : hint.height();
    height = std::min(height, std::max(0, available.height()));
    QRect box(0, 0, width, height);
    box.moveCenter(rect().center());
    m_content->setGeometry(box.marginsAdded(paintRoom));
}

bool OverlayLayer::event(QEvent* event) {
    // Escape belongs to the layer, before any shortcut of the page beneath (its back arrow).
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OverlayLayer::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Part by part: the barrier lies under the frames that glow, and is drawn again with each
    // of their steps.
    for (const QRect& part : paintParts(event->region()))
        p.fillRect(part, m_options.barrierColor);
}

void OverlayLayer::resizeEvent(QResizeEvent* event) {
    if (m_barrier)
        m_barrier->setGeometry(rect());
    placeContent();
    QWidget::resizeEvent(event);
}

void OverlayLayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Presses are seen on the window before any widget gets them, so the layer can step aside
    // and let the widget beneath take the press.
    if (m_options.barrierDismissible && m_options.barrierPassesClicks && !m_watchedWindow) {
        m_watchedWindow = window()->windowHandle();
        if (m_watchedWindow)
            m_watchedWindow->installEventFilter(this);
    }
}

bool OverlayLayer::passesPressOn(const QPoint& inWindow) const {
    if (m_state->dismissed || !isVisible())
        return false;
    const auto* host = qobject_cast<const OverlayHost*>(parentWidget());
    if (host && host->topLayer() != this)
        return false; // a layer above takes it
    return !contentBox().contains(mapFrom(window(), inWindow));
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        placeContent();
    if (watched == m_watchedWindow && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (passesPressOn(press->position().toPoint())) {
            const QPointF at = press->position();
            const QPointF global = press->globalPosition();
            const Qt::MouseButton button = press->button();
            const Qt::MouseButtons buttons = press->buttons();
            const Qt::KeyboardModifiers modifiers = press->modifiers();
            const QPointingDevice* device = press->pointingDevice();
            const quint64 timestamp = press->timestamp();
            QWindow* window = m_watchedWindow;
            close(false);
            // Hiding the layer under the pointer moved the pointer's point, which the press
            // shares: the widget beneath gets the press as it came, and the rest of its click.
            QMouseEvent again(QEvent::MouseButtonPress, at, at, global, button, buttons, modifiers,
                              device);
            again.setTimestamp(timestamp);
            QCoreApplication::sendEvent(window, &again);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::keyPressEvent(QKeyEvent* event) {
    // Escape counts as a click on the barrier, or does what the layer asks for instead; no key
    // reaches what lies beneath.
    if (event->key() == Qt::Key_Escape) {
        if (m_options.barrierDismissible)
            dismiss();
        else if (m_options.onEscape)
            m_options.onEscape();
    }
    event->accept();
}

bool OverlayLayer::focusNextPrevChild(bool next) {
    // Tab goes round the layer's own controls; the layer itself is a stop only while it has
    // none. The whole window's chain is walked: it runs through the layer's part of it.
    QList<QWidget*> stops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus))
            stops.append(w);
    }
    if (stops.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* target = stops[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // As a scroll area does for Tab inside it: the control comes into view.
    for (QWidget* w = target->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(target))
            area->ensureWidgetVisible(target);
    }
    return true;
}

void OverlayLayer::mousePressEvent(QMouseEvent* event) {
    // Presses the content does not take come here too; only those outside its box count.
    m_pressedOnBarrier = !contentBox().contains(event->position().toPoint());
    event->accept();
}

void OverlayLayer::mouseReleaseEvent(QMouseEvent* event) {
    const bool onBarrier = !contentBox().contains(event->position().toPoint());
    if (m_pressedOnBarrier && onBarrier && m_options.barrierDismissible)
        dismiss();
    m_pressedOnBarrier = false;
    event->accept();
}
