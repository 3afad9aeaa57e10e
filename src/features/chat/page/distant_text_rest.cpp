/*
 * Watches the list's vertical scroll bar. One delay after a scroll or a change of range, it walks
 * every MarkdownView in the list's content, building the views near the visible band and resting
 * all the others.
 */
#include "features/chat/page/distant_text_rest.h"

#include "markdown/markdown_view.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kDelayMs = 250;
} // namespace

DistantTextRest::DistantTextRest(QScrollArea* list, QObject* parent)
    : QObject(parent)
    , m_list(list) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &DistantTextRest::sweep);
    QScrollBar* bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &DistantTextRest::schedule);
    connect(bar, &QScrollBar::rangeChanged, this, &DistantTextRest::schedule);
}

void DistantTextRest::schedule() {
    // Not restarted: a list that keeps moving is still looked at every so often.
    if (!m_timer.isActive())
        m_timer.start();
}

void DistantTextRest::sweep() {
    const QWidget* content = m_list->widget();
    if (!content)
        return;
    const QSize shown = m_list->viewport()->size();
    // One screen above and one below the visible band. For example, with a viewport 600 high at
    // scroll value 1000, the shown band is 1000..1599 and the near band is 400..2199.
    const QRect near = QRect(QPoint(0, m_list->verticalScrollBar()->value()), shown)
                           .adjusted(0, -shown.height(), 0, shown.height());
    for (MarkdownView* view : content->findChildren<MarkdownView*>()) {
        // The view's rect in the content's coordinates, which are the same space as the scroll
        // bar's value.
        const QRect at(view->mapTo(content, QPoint()), view->size());
        if (at.bottom() >= near.top() && at.top() <= near.bottom())
            (void)view->document(); // built ahead
        else
            view->rest();
    }
}
