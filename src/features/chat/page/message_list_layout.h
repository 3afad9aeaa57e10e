#pragma once

#include <QLayout>
#include <QList>

// Stacks the message views top to bottom, each as wide as the list and as tall as its size
// hint. The views are asked for their heights once per change and laying out moves only the
// views whose place changed, so adding a message to a long conversation costs close to what it
// costs in a short one (a box layout works through every view several times per message).
class MessageListLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~MessageListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    // As tall as the views: the list scrolls rather than squeezing them.
    QSize minimumSize() const override { return sizeHint(); }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    QList<QLayoutItem*> m_items;
    QList<QRect> m_places;        // where each item was last put
    mutable QList<int> m_heights; // each item's height (-1: hidden), with m_sizeHint
    mutable QSize m_sizeHint;     // invalid until worked out after a change
};
