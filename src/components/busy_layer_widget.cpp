#include "components/busy_layer_widget.h"

#include "components/progress_indicator_widget.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>

BusyLayerWidget::BusyLayerWidget(QWidget* page, int alpha)
    : QWidget(page)
    , m_alpha(alpha)
    , m_indicator(new ProgressIndicatorWidget(this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_indicator, 0, 0, Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Busy"));
    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

void BusyLayerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, m_alpha));
}

void BusyLayerWidget::showEvent(QShowEvent* event) {
    raise();
    // Keys typed meanwhile must not reach the fields beneath.
    if (QWidget* focused = QApplication::focusWidget();
        focused && parentWidget()->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

bool BusyLayerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
