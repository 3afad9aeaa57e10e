#include "features/chat/page/message_list_layout.h"

#include <algorithm>

MessageListLayout::~MessageListLayout() {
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
    m_sizeHint = QSize();
    QLayout::invalidate();
}

QSize MessageListLayout::sizeHint() const {
    if (!m_sizeHint.isValid()) {
        int width = 0;
        int height = 0;
        for (const QLayoutItem* item : m_items) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            width = std::max(width, hint.width());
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
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.top();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items[i];
        if (item->isEmpty())
            continue;
        const QRect place(area.left(), y, area.width(), item->sizeHint().height());
        if (m_places[i] != place) {
            item->setGeometry(place);
            m_places[i] = place;
        }
        y += place.height();
    }
}
