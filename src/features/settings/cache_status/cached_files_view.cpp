/*
 * Turns presses on the cache table's removal cell into one removePressed signal carrying the row.
 * Clicks reach it through the delegate's removePressed, which the constructor forwards as it is.
 * The Delete key and the row actions go through pressRowButton, which first checks the action
 * cell's RemovingRole and RemovableRole.
 */
#include "features/settings/cache_status/cached_files_view.h"

#include "features/settings/cache_status/cache_action_delegate.h"
#include "features/settings/cache_status/cached_files_model.h"

#include <QKeyEvent>

CachedFilesView::CachedFilesView(CacheActionDelegate* delegate, QWidget* parent)
    : QTableView(parent) {
    setItemDelegate(delegate);
    connect(delegate, &CacheActionDelegate::removePressed, this, &CachedFilesView::removePressed);
    row_actions::install(this);
}

// True only when the model marks the row removable and no removal of its file is running; an
// invalid index gives false.
bool CachedFilesView::removable(const QModelIndex& index) const {
    return index.isValid() && !index.data(CachedFilesModel::RemovingRole).toBool() &&
           index.data(CachedFilesModel::RemovableRole).toBool();
}

QList<RowButton> CachedFilesView::rowButtons(const QModelIndex& index) const {
    // While a removal runs the cell shows its ring, and there is no button to press.
    if (!index.isValid() || index.column() != CachedFilesModel::actionColumn ||
        index.data(CachedFilesModel::RemovingRole).toBool())
        return {};
    // The single button has index 0, the only button number that pressRowButton acts on.
    return {{tr("Remove from cache"), CacheActionDelegate::iconRect(visualRect(index)),
             removable(index), QStringLiteral("Delete")}};
}

void CachedFilesView::pressRowButton(const QModelIndex& index, int button) {
    // A press may come from any cell of the row, so the checks read the action cell's data.
    const QModelIndex action = index.siblingAtColumn(CachedFilesModel::actionColumn);
    if (button == 0 && removable(action))
        emit removePressed(action.row());
}

void CachedFilesView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid()) {
        pressRowButton(currentIndex(), 0);
        return;
    }
    QTableView::keyPressEvent(event);
}
