/*
 * Gives every OverlayLayer an accessible interface in the Dialog role that always reports itself
 * modal. Its name comes first from the layer's own accessible name, then from the content's
 * accessible name, then from the content's window title. Its description comes from the layer,
 * else from the content.
 */
#include "components/overlay_layer_accessible.h"

#include "components/overlay_layer.h"

OverlayLayerAccessible::OverlayLayerAccessible(OverlayLayer* layer)
    : QAccessibleWidget(layer, QAccessible::Dialog) {}

// Answers only for an object whose class name is OverlayLayer and that also casts to one; anything
// else gets nullptr, so other factories and Qt's own interfaces are tried.
QAccessibleInterface* OverlayLayerAccessible::create(const QString& className, QObject* object) {
    if (className == QLatin1String("OverlayLayer")) {
        if (auto* layer = qobject_cast<OverlayLayer*>(object))
            return new OverlayLayerAccessible(layer);
    }
    return nullptr;
}

OverlayLayer* OverlayLayerAccessible::layer() const {
    return static_cast<OverlayLayer*>(widget());
}

QString OverlayLayerAccessible::text(QAccessible::Text t) const {
    // The content is held by a QPointer and can be gone; each fallback then gives an empty string.
    const QWidget* content = layer()->content();
    switch (t) {
    case QAccessible::Name:
        if (!layer()->accessibleName().isEmpty())
            return layer()->accessibleName();
        if (content && !content->accessibleName().isEmpty())
            return content->accessibleName();
        return content ? content->windowTitle() : QString();
    case QAccessible::Description:
        if (!layer()->accessibleDescription().isEmpty())
            return layer()->accessibleDescription();
        return content ? content->accessibleDescription() : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State OverlayLayerAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
}
