#pragma once

#include "components/row_actions.h"

#include <QTableView>

class CacheActionDelegate;

// The cache table. Delete removes the current row's file, as its icon does, and the context-menu
// key or Shift+F10 offers the same; screen readers find the icon as a button of the row's last
// cell.
class CachedFilesView : public QTableView, public RowActionSource {
    Q_OBJECT

public:
    CachedFilesView(CacheActionDelegate* delegate, QWidget* parent = nullptr);

    QList<RowButton> rowButtons(const QModelIndex& index) const override;
    void pressRowButton(const QModelIndex& index, int button) override;

signals:
    // The user asked to remove the file of the row, by a click, a key or the accessible action.
    void removePressed(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool removable(const QModelIndex& index) const;
};
