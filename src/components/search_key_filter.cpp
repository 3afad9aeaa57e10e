/*
 * Filters rows by the search keys in column 0; a query equal to the current one skips
 * re-filtering.
 */
#include "components/search_key_filter.h"

void SearchKeyFilter::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    invalidateFilter();
}

bool SearchKeyFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_query.isEmpty())
        return true;
    // Only column 0 carries the keys, so other columns never affect a match.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QStringList keys = index.data(SearchKeysRole).toStringList();
    for (const QString& key : keys) {
        if (key.contains(m_query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
