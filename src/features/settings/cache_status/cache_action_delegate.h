#pragma once

#include <QStyledItemDelegate>

// Paints the cache table's cells: the texts in the table's dark ink and, in the removal
// column, a delete icon in the primary colour or a small turning ring (20 by 20, stroke 2)
// while the file's removal runs. A click on the icon reports its row.
class CacheActionDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where a cell's icon or ring stands, in the cell's coordinates.
    static QRect iconRect(const QRect& cell);

    // Where the ring stands in its turn, 0 to 1.
    void setPhase(qreal phase) { m_phase = phase; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void removePressed(int row);

private:
    qreal m_phase = 0;
};
