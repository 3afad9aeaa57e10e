/*
 * Flow layout that places visible items left to right at their size hints and starts a new line
 * when the next item would pass the right edge. One gap is used both between items and between
 * lines. setGeometry runs arrange to move the items; arrange with apply false only measures and
 * returns the height used.
 */
#include "features/settings/sources_setup/wrap_layout.h"

#include <QWidget>

WrapLayout::WrapLayout(int gap, QWidget* parent)
    : QLayout(parent)
    , m_gap(gap) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    // takeAt returns nullptr once the list is empty, which ends the loop; the layout deletes each
    // item it holds.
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

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // Wraps only when the line already holds an item, so an item wider than the rect still
        // gets a line of its own. right() is x + width - 1: with x 0 and width 100, an item at x
        // 60 of width 40 ends at 100 and still fits.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // Height from the rect's top to the bottom of the last line; 0 when no item is visible.
    return y + lineHeight - rect.y();
}
