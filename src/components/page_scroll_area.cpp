#include "components/page_scroll_area.h"

#include "components/scroll_bar_names.h"
#include "theme/scroll_bar_style.h"

#include <QScrollBar>

namespace {

constexpr int kThumbGap = 4; // between the title bar and the thumb

} // namespace

PageScrollArea::PageScrollArea(int topInset, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, topInset, 0, 0);
    viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(verticalScrollBar(), topInset + kThumbGap);
    // No stop of its own for Tab: Tab to a control inside brings it into view, and the arrow
    // and page keys scroll the page from any control on it.
    setFocusPolicy(Qt::NoFocus);
    nameScrollBars(this, tr("page"));
}

void PageScrollArea::setPageWidget(QWidget* content) {
    setWidget(content);
    // setWidget() turns the filling back on; the shell's background must show through.
    content->setAutoFillBackground(false);
}
