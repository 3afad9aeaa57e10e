#include "components/busy_layer_widget.h"

#include "components/animated_logo_widget.h"
#include "components/progress_indicator_widget.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

BusyLayerWidget::BusyLayerWidget(QWidget* page, int alpha, BusyIndicator indicator)
    : QWidget(page)
    , m_alpha(alpha) {
    auto* grid = new QGridLayout(this);
    if (indicator == BusyIndicator::progress) {
        m_indicator = new ProgressIndicatorWidget(this);
        grid->addWidget(m_indicator, 0, 0, Qt::AlignCenter);
    } else if (indicator == BusyIndicator::animatedLogo) {
        m_logo = new AnimatedLogoWidget(this);
        grid->addWidget(m_logo, 0, 0, Qt::AlignCenter);
    }
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Busy"));
    page->installEventFilter(this);
    setGeometry(page->rect());
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { holdFocus(now); });
    hide();
}

BusyLayerWidget::~BusyLayerWidget() {
    // The focus moves while the page's widgets are taken down; by then this is no longer a
    // layer that could hold it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void BusyLayerWidget::keepReachable(QWidget* control) {
    m_reachable = control;
    if (isVisible() && control)
        control->raise();
}

void BusyLayerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, m_alpha));
}

void BusyLayerWidget::showEvent(QShowEvent* event) {
    raise();
    if (m_reachable)
        m_reachable->raise();
    // Keys typed meanwhile must not reach the fields beneath.
    if (QWidget* focused = QApplication::focusWidget();
        focused && focused != this && parentWidget()->isAncestorOf(focused)) {
        m_focusBefore = focused;
        setFocus(Qt::OtherFocusReason);
    }
    QWidget::showEvent(event);
}

void BusyLayerWidget::hideEvent(QHideEvent* event) {
    // Only when the layer itself goes, not when the whole window hides.
    if (isHidden()) {
        QWidget* focused = QApplication::focusWidget();
        if (m_focusBefore && (!focused || focused == this) && m_focusBefore->isVisible() &&
            m_focusBefore->isEnabled())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        m_focusBefore.clear();
    }
    QWidget::hideEvent(event);
}

void BusyLayerWidget::holdFocus(QWidget* now) {
    // A page that moves the focus into itself while busy (a click cannot) is sent back here.
    if (!isVisible() || !now || now == this || !parentWidget()->isAncestorOf(now) ||
        isAncestorOf(now) || now == m_reachable)
        return;
    if (!m_focusBefore)
        m_focusBefore = now;
    setFocus(Qt::OtherFocusReason);
}

bool BusyLayerWidget::focusNextPrevChild(bool next) {
    // Tab leads only to the control kept within reach instead of to one beneath (which would
    // send the focus back here). Hidden with the focus and nothing to give it back to, the
    // layer lets it move on as usual, or it would stay on a hidden layer.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    if (m_reachable && m_reachable->isVisible())
        m_reachable->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void BusyLayerWidget::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void BusyLayerWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void BusyLayerWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void BusyLayerWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void BusyLayerWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void BusyLayerWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
}

bool BusyLayerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
