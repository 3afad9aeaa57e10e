#pragma once

#include "core/json.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

// One cached file as the table shows it.
struct CachedFileRow {
    std::optional<QString> fileId; // nothing when the entry has none to remove it by
    QString fileName;
    std::optional<QString> siteId;
    std::optional<QString> mimeType;
};

// The cache status table: file name (cut at 35), site name (cut at 11), file type, cache type
// and the removal column, whose cell holds a delete button or, while the file's removal runs,
// a small progress ring (painted by CacheActionDelegate).
class CachedFilesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { fileNameColumn, siteNameColumn, fileTypeColumn, cacheTypeColumn, actionColumn };
    enum Role { RemovingRole = Qt::UserRole + 1, RemovableRole };
    static constexpr int kColumns = 5;

    using QAbstractTableModel::QAbstractTableModel;

    // The service's entries, in order.
    void setFiles(const Json& files);
    void setSiteNames(QHash<QString, QString> names);
    void setRemoving(const QString& fileId, bool removing);
    // Drops every row of the file.
    void removeFile(const QString& fileId);

    const CachedFileRow& file(int row) const { return m_rows[row]; }
    bool isRemoving(const QString& fileId) const { return m_removing.contains(fileId); }
    bool hasRemovals() const { return !m_removing.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void changedRowsOf(const QString& fileId, int column);

    QList<CachedFileRow> m_rows;
    QHash<QString, QString> m_siteNames;
    QSet<QString> m_removing;
};
