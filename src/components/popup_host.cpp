/*
 * Searches from the widget's parent up to the nearest OverlayLayer, falling back to the widget's
 * top-level window.
 */
#include "components/popup_host.h"

#include "components/overlay_layer.h"

QWidget* popupHostOf(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* layer = qobject_cast<OverlayLayer*>(w))
            return layer;
    }
    return widget->window();
}
