#include "components/overlay_layer.h"

#include "components/paint_parts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

OverlayLayer::OverlayLayer(QWidget* content, OverlayOptions options, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_options(options) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Dialog"));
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
    placeContent();
    QWidget::resizeEvent(event);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::keyPressEvent(QKeyEvent* event) {
    // Escape counts as a click on the barrier; no key reaches what lies beneath.
    if (event->key() == Qt::Key_Escape && m_options.barrierDismissible)
        dismiss();
    event->accept();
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
