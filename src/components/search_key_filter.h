#pragma once

#include <QSortFilterProxyModel>
#include <QString>

// Keeps the rows any of whose search keys (a QStringList under SearchKeysRole) contains the
// query, ignoring case; an empty query keeps every row. The query is used as given.
class SearchKeyFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    static constexpr int SearchKeysRole = Qt::UserRole + 100;

    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setQuery(const QString& query);
    QString query() const { return m_query; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_query;
};
