/*
 * Holds the cache table's rows, built from the service's JSON file list, together with a map of
 * site names and the set of file ids under removal. setFiles resets the rows, and setSiteNames
 * refreshes the site column. setRemoving and removeFile find rows by file id and announce only
 * what changed. data turns each row into the texts, tooltips and flags that the delegate and the
 * screen read.
 */
#include "features/settings/cache_status/cached_files_model.h"

#include "core/plain_tool_tip.h"
#include "features/settings/cache_status/cache_labels.h"
#include "features/settings/sources_setup/entry_fields.h"

namespace {

// A member as text whatever its type (42 reads "42"); nothing when missing or null.
std::optional<QString> textForm(const Json& entry, const char* key) {
    // Non-object entries and missing or null members yield nothing, not an empty string.
    if (!entry.is_object())
        return std::nullopt;
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

CachedFileRow rowOf(const Json& entry) {
    CachedFileRow row;
    // An empty file_id counts as none, which leaves the row without a removal.
    if (auto id = textForm(entry, "file_id"); id && !id->isEmpty())
        row.fileId = std::move(id);
    row.fileName = textForm(entry, "file_name").value_or(QStringLiteral("-"));
    row.siteId = textForm(entry, "site_id");
    // Only an object can have metadata; an entry without it keeps no MIME type, which shows as
    // "-".
    if (entry.is_object()) {
        const auto metadata = entry.find("metadata");
        if (metadata != entry.end())
            row.mimeType = entry_fields::text(*metadata, "mime_type");
    }
    return row;
}

} // namespace

void CachedFilesModel::setFiles(const Json& files) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(qsizetype(files.size()));
    for (const Json& entry : files)
        m_rows.append(rowOf(entry));
    endResetModel();
}

void CachedFilesModel::setSiteNames(QHash<QString, QString> names) {
    m_siteNames = std::move(names);
    // Only the site column depends on the names; with no rows there is no range to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, siteNameColumn), index(rowCount() - 1, siteNameColumn));
}

void CachedFilesModel::setRemoving(const QString& fileId, bool removing) {
    if (removing)
        m_removing.insert(fileId);
    else
        m_removing.remove(fileId);
    // Every row with this id is notified, duplicates included.
    changedRowsOf(fileId, actionColumn);
}

void CachedFilesModel::removeFile(const QString& fileId) {
    m_removing.remove(fileId);
    // Walking backwards keeps the rows still to be checked at their indices after each removal;
    // rows without an id never match.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows[row].fileId != fileId)
            continue;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

void CachedFilesModel::changedRowsOf(const QString& fileId, int column) {
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].fileId == fileId)
            emit dataChanged(index(row, column), index(row, column));
    }
}

int CachedFilesModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CachedFilesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CachedFilesModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes and rows past the end give an empty value.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CachedFileRow& file = m_rows[index.row()];
    const auto cut = [&](const QString& text, int length) {
        return cache_labels::truncate(text, length);
    };
    switch (index.column()) {
    case fileNameColumn: {
        const auto shown = cut(file.fileName, cache_labels::kFileNameLength);
        if (role == Qt::DisplayRole)
            return shown.shown;
        // The tooltip appears only when truncate cut the text; screen readers get the whole name.
        if (role == Qt::ToolTipRole && shown.tooltip)
            return plainToolTip(*shown.tooltip);
        if (role == Qt::AccessibleTextRole)
            return file.fileName;
        return {};
    }
    case siteNameColumn: {
        // The site name is worked out on every call, so new names show as soon as setSiteNames
        // reports them.
        const QString name = cache_labels::extractSiteName(file.siteId, m_siteNames);
        const auto shown = cut(name, cache_labels::kSiteNameLength);
        if (role == Qt::DisplayRole)
            return shown.shown;
        if (role == Qt::ToolTipRole && shown.tooltip)
            return plainToolTip(*shown.tooltip);
        if (role == Qt::AccessibleTextRole)
            return name;
        return {};
    }
    case fileTypeColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return cache_labels::mimeTypeToLabel(file.mimeType);
        return {};
    case cacheTypeColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QStringLiteral("SharePoint");
        return {};
    case actionColumn: {
        // A row without a file id is never shown as removing; while a removal runs, the tooltip is
        // empty.
        const bool removing = file.fileId && m_removing.contains(*file.fileId);
        if (role == RemovingRole)
            return removing;
        if (role == RemovableRole)
            return file.fileId.has_value();
        if (role == Qt::ToolTipRole && !removing)
            return QStringLiteral("Remove from cache");
        if (role == Qt::AccessibleTextRole)
            return removing ? QStringLiteral("Removing") : QStringLiteral("Remove from cache");
        return {};
    }
    default:
        return {};
    }
}

QVariant CachedFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is answered here; the removal column's heading is empty.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case fileNameColumn:
        return QStringLiteral("File Name");
    case siteNameColumn:
        return QStringLiteral("Site Name");
    case fileTypeColumn:
        return QStringLiteral("File Type");
    case cacheTypeColumn:
        return QStringLiteral("Cache Type");
    default:
        return QString();
    }
}
