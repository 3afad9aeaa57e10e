/*
 * A list model over shared JSON entries whose rows are described on demand by look(), which reads
 * each entry according to the current kind. data() derives the display, accessible and check-state
 * values from that look, and setSelection repaints only item rows.
 */
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"

#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/sharepoint/file_size.h"

void BrowserItemsModel::setEntries(BrowserRowKind kind, SharedEntries entries) {
    beginResetModel();
    m_kind = kind;
    // A null pointer or a non-array value is replaced by an empty array, so rowCount and entry can
    // always dereference m_entries.
    m_entries = entries && entries->is_array() ? std::move(entries) : shareEntries(Json::array());
    endResetModel();
}

void BrowserItemsModel::setSelection(QSet<QString> fileIds) {
    m_selected = std::move(fileIds);
    // The whole range is signalled because reaching or leaving the limit changes which unticked
    // files are enabled, not only the toggled row.
    if (m_kind == BrowserRowKind::item && rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

BrowserRowLook BrowserItemsModel::look(int row) const {
    using entry_fields::id;
    using entry_fields::name;
    using entry_fields::text;
    const Json& e = entry(row);
    BrowserRowLook look;
    switch (m_kind) {
    case BrowserRowKind::site:
        look.icon = BrowserRowLook::Icon::globe;
        look.title = text(e, "group_name").value_or(QString());
        look.chevron = true;
        look.enabled = id(e, "site_id").has_value();
        break;
    case BrowserRowKind::drive:
        look.icon = BrowserRowLook::Icon::storage;
        look.title = text(e, "name").value_or(QString());
        look.subtitle = text(e, "description").value_or(QString());
        look.chevron = true;
        look.enabled = id(e, "drive_id").has_value();
        break;
    case BrowserRowKind::item: {
        look.title = name(e, "name");
        const bool folder = entry_fields::flag(e, "is_folder");
        if (folder) {
            look.icon = BrowserRowLook::Icon::folder;
            look.chevron = true;
            look.enabled = id(e, "item_id").has_value();
            break;
        }
        look.icon = BrowserRowLook::Icon::file;
        const auto size = e.is_object() ? e.find("size") : e.end();
        // A file whose entry has no size passes nullptr to formatFileSize.
        look.subtitle = formatFileSize(e.is_object() && size != e.end() ? &*size : nullptr);
        look.checkable = true;
        const auto fileId = id(e, "file_id");
        look.checked = fileId && m_selected.contains(*fileId);
        // Example: with 5 files selected (the limit), a ticked file stays enabled so it can be
        // unticked, while every other file is disabled until one is removed.
        look.enabled = fileId && (look.checked || m_selected.size() < kSelectionLimit);
        break;
    }
    }
    return look;
}

int BrowserItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries->size());
}

QVariant BrowserItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return look(index.row()).title;
    case Qt::AccessibleTextRole: {
        const BrowserRowLook row = look(index.row());
        // The title and subtitle are joined with a comma, so the accessible text also carries a
        // file's size or a library's description.
        return row.subtitle.isEmpty() ? row.title : row.title + QStringLiteral(", ") + row.subtitle;
    }
    case Qt::CheckStateRole: {
        const BrowserRowLook row = look(index.row());
        if (!row.checkable)
            return {};
        return row.checked ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return {};
    }
}
