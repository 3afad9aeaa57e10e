/*
 * Keeps the items, plus two lists at the same indexes: each item's last place and its measured
 * height. addItem and takeAt keep the three lists in step and invalidate. sizeHint measures each
 * shown item once per invalidation and caches the heights. setGeometry reuses those heights to
 * stack the items from the top and resets only the items whose rect changed.
 */
#include "features/chat/page/message_list_layout.h"

#include <algorithm>

MessageListLayout::~MessageListLayout() {
    // The layout owns its items and deletes them with itself.
    qDeleteAll(m_items);
}

void MessageListLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    m_places.append(QRect());
    invalidate();
}

QLayoutItem* MessageListLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    m_places.removeAt(index);
    invalidate();
    return item;
}

void MessageListLayout::invalidate() {
    // Clearing the cached hint makes the next sizeHint measure every item again.
    m_sizeHint = QSize();
    QLayout::invalidate();
}

QSize MessageListLayout::sizeHint() const {
    if (!m_sizeHint.isValid()) {
        // One pass over the views per change; laying out then reads the heights from here.
        m_heights.resize(m_items.size());
        int width = 0;
        int height = 0;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const QLayoutItem* item = m_items[i];
            // A hidden item is marked -1 and adds neither width nor height.
            if (item->isEmpty()) {
                m_heights[i] = -1;
                continue;
            }
            const QSize hint = item->sizeHint();
            m_heights[i] = hint.height();
            width = std::max(width, hint.width());
            // The total height is the sum of the hints; the width is the widest hint.
            height += hint.height();
        }
        const QMargins margins = contentsMargins();
        m_sizeHint = QSize(width + margins.left() + margins.right(),
                           height + margins.top() + margins.bottom());
    }
    return m_sizeHint;
}

void MessageListLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Called for its side effect: it refreshes m_heights after any change, so there is one entry
    // per item before the loop reads them.
    sizeHint();
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.top();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_heights[i] < 0)
            continue;
        const QRect place(area.left(), y, area.width(), m_heights[i]);
        // When a message is added at the end, every earlier item keeps its place, so only the new
        // item's geometry is set.
        if (m_places[i] != place) {
            m_items[i]->setGeometry(place);
            m_places[i] = place;
        }
        y += place.height();
    }
}
