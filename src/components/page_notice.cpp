/*
 * Makes a layer the page's one notice: every other layer on the same host that the page owns is
 * dismissed, then the layer is tied to the page.
 */
#include "components/page_notice.h"

#include "components/overlay_host.h"
#include "components/overlay_layer.h"

namespace page_notice {

void keep(QWidget* page, OverlayLayer* layer) {
    if (!page || !layer)
        return;
    if (OverlayHost* host = OverlayHost::of(page)) {
        for (OverlayLayer* open : host->layers()) {
            if (open != layer && open->owner() == page)
                open->dismiss();
        }
    }
    layer->setOwner(page);
}

} // namespace page_notice
