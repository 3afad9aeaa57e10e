/*
 * Places items left to right at their size hints, wrapping to a new line when the next item does
 * not fit. arrange serves both for measuring height (apply false) and for placing items (apply
 * true). setGeometry remembers the width it was given and queues an invalidate, so that the next
 * minimumSize reports the wrapped height at that width.
 */
#include "components/wrap_layout.h"

#include <QWidget>

WrapLayout::WrapLayout(int gap, QWidget* parent)
    : WrapLayout(gap, gap, parent) {}

WrapLayout::WrapLayout(int gap, int lineGap, QWidget* parent)
    : QLayout(parent)
    , m_gap(gap)
    , m_lineGap(lineGap) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes them; takeAt returning nullptr past the end stops the
// loop.
WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// The minimum is at least as large as the largest item's hint in each direction.
QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->sizeHint());
    // As high as the lines at the width last given, so the page around grows with them.
    if (m_width > 0)
        size.setHeight(std::max(size.height(), heightForWidth(m_width)));
    return size;
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
    if (rect.width() != m_width) {
        m_width = rect.width();
        // Asked again on the next pass, when the height for the new width is known.
        QMetaObject::invokeMethod(
            this, [this] { invalidate(); }, Qt::QueuedConnection);
    }
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets take no room and add no gap.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // Wrapping is skipped for the first item of a line, so an item wider than the rect sits
        // alone on its line; with width 100, gap 8 and items of 60, the second item would reach
        // 128 and goes to the next line.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_lineGap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The height runs from the rect's top to the bottom of the last line; with no visible item it
    // is 0.
    return y + lineHeight - rect.y();
}
