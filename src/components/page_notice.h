#pragma once

class OverlayLayer;
class QWidget;

// A page's failure notice (the alert or popup that tells that the page's load failed) belongs
// to the page: it closes when the page goes (popped or replaced), since it means nothing on the
// next screen, and a newer notice of the same page takes its place, so failed retries never
// stack notices. A notice of a finished action that leads elsewhere ("Client Deleted") is no
// page notice: it is meant to be read on the next screen.
namespace page_notice {

// Makes the layer (nullptr: nothing) the page's one notice.
void keep(QWidget* page, OverlayLayer* layer);

} // namespace page_notice
