#pragma once

#include "components/row_actions.h"

#include <QListView>

// A list of tick rows over a model whose rows are user-checkable: each row a box and its name
// on the light card. A click anywhere on a row (on the box or on the name), Space on the
// current row, or the row's accessible Toggle changes its tick once, through the model's check
// state; rows that are not enabled are greyed and keep their tick. The list has no selection.
class TickListView : public QListView, public RowActionSource {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 44;

    explicit TickListView(QWidget* parent = nullptr, int rowHeight = kRowHeight);

    // Where a row's box lies, in the viewport.
    QRect boxRect(int row) const;
    // The height that shows every row, but no more than the given height; the list scrolls
    // beyond.
    int heightFor(int most) const;
};
