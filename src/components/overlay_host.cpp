#include "components/overlay_host.h"

#include <QApplication>
#include <QEvent>

OverlayHost::OverlayHost(QWidget* window)
    : QWidget(window)
    , m_window(window) {
    setObjectName(QStringLiteral("overlayHost"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    hide();
}

OverlayHost::~OverlayHost() {
    // Done here, while this is still a host, rather than by the base class later; dismissed
    // layers waiting for their deferred deletion go too.
    m_layers.clear();
    const auto children = findChildren<OverlayLayer*>(QString(), Qt::FindDirectChildrenOnly);
    for (OverlayLayer* layer : children) {
        disconnect(layer, nullptr, this, nullptr);
        delete layer;
    }
}

OverlayHost* OverlayHost::of(QWidget* context) {
    if (!context)
        return nullptr;
    QWidget* window = context->window();
    if (auto* host = window->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new OverlayHost(window);
}

OverlayLayer* OverlayHost::open(QWidget* content, OverlayOptions options, QWidget* opener) {
    if (m_layers.isEmpty()) {
        // In a window not yet active, the widget that gets the focus once it is.
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            focused = m_window->focusWidget();
        m_focusBefore = focused && focused->window() == m_window ? focused : nullptr;
        m_opener = opener;
    }
    auto* layer = new OverlayLayer(content, options, this);
    layer->setGeometry(rect());
    connect(layer, &OverlayLayer::dismissed, this, [this, layer] { forget(layer); });
    connect(layer, &QObject::destroyed, this, [this, layer] { forget(layer); });
    m_layers.append(layer);
    show();
    raise();
    layer->show();
    layer->raise();
    focusLayer(layer);
    return layer;
}

QList<OverlayLayer*> OverlayHost::layers() const {
    QList<OverlayLayer*> open;
    for (const auto& layer : m_layers) {
        if (layer && !layer->isDismissed())
            open.append(layer);
    }
    return open;
}

OverlayLayer* OverlayHost::topLayer() const {
    const QList<OverlayLayer*> open = layers();
    return open.isEmpty() ? nullptr : open.last();
}

void OverlayHost::setFocusAfterwards(QWidget* widget) {
    if (!m_layers.isEmpty() && !m_focusBefore)
        m_focusBefore = widget;
}

void OverlayHost::forget(OverlayLayer* layer) {
    // The pointer is only compared: the layer may be half destroyed already.
    const qsizetype before = m_layers.size();
    m_layers.removeIf([layer](const QPointer<OverlayLayer>& entry) {
        return entry.isNull() || entry.data() == layer;
    });
    if (m_layers.size() == before)
        return;
    if (OverlayLayer* top = topLayer()) {
        focusLayer(top);
        return;
    }
    hide();
    returnFocus();
}

void OverlayHost::returnFocus() {
    const auto canTake = [this](QWidget* widget) {
        return widget && widget->window() == m_window && widget->isVisible() &&
               widget->isEnabled() &&
               (widget->focusProxy() || widget->focusPolicy() != Qt::NoFocus);
    };
    QWidget* target = canTake(m_focusBefore) ? m_focusBefore.data()
                      : canTake(m_opener)    ? m_opener.data()
                                             : nullptr;
    m_focusBefore.clear();
    m_opener.clear();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void OverlayHost::focusLayer(OverlayLayer* layer) {
    // A control inside the layer may keep the focus; otherwise the layer takes it, so Escape
    // reaches it and Tab leads into its content.
    QWidget* focused = QApplication::focusWidget();
    if (focused && layer->isAncestorOf(focused))
        return;
    layer->setFocus(Qt::PopupFocusReason);
}

void OverlayHost::keepFocusInside(QWidget* now) {
    OverlayLayer* top = topLayer();
    if (!top || !now || now->window() != m_window || top->isAncestorOf(now) || now == top)
        return;
    focusLayer(top);
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    if (watched == m_window && event->type() == QEvent::ChildAdded && isVisible())
        raise(); // widgets added later must not cover the layers
    return QWidget::eventFilter(watched, event);
}

void OverlayHost::resizeEvent(QResizeEvent* event) {
    for (OverlayLayer* layer : layers())
        layer->setGeometry(rect());
    QWidget::resizeEvent(event);
}
