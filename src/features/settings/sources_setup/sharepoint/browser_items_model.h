#pragma once

#include "core/json.h"

#include <QAbstractListModel>
#include <QSet>

#include <memory>

// What one step of the file browser lists.
enum class BrowserRowKind { site, drive, item };

// A list of the service's entries, shared by the page that keeps it and the model that shows
// it, so that a long folder is held once.
using SharedEntries = std::shared_ptr<const Json>;
inline SharedEntries shareEntries(Json entries) {
    return std::make_shared<const Json>(entries.is_array() ? std::move(entries) : Json::array());
}

// How one row of the browser is drawn.
struct BrowserRowLook {
    enum class Icon { globe, storage, folder, file };
    Icon icon = Icon::file;
    QString title;
    QString subtitle; // empty for one-line rows
    bool chevron = false;
    bool checkable = false; // files: a tick box
    bool checked = false;
    bool enabled = true; // a click (or the tick) does something
};

// The entries of the browser's current step as the service sent them: sites, a site's
// libraries, or the items of a folder (or a search). Rows are drawn from the entries when
// shown, so a folder of many thousands opens at once. Entries without the id their click needs
// are listed but do nothing.
class BrowserItemsModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kSelectionLimit = 5;

    using QAbstractListModel::QAbstractListModel;

    void setEntries(BrowserRowKind kind, SharedEntries entries);
    void setEntries(BrowserRowKind kind, Json entries) {
        setEntries(kind, shareEntries(std::move(entries)));
    }
    // The file ids chosen so far; at the limit the other files cannot be ticked.
    void setSelection(QSet<QString> fileIds);

    BrowserRowKind kind() const { return m_kind; }
    const Json& entry(int row) const { return (*m_entries)[size_t(row)]; }
    const SharedEntries& entries() const { return m_entries; }
    BrowserRowLook look(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    BrowserRowKind m_kind = BrowserRowKind::site;
    SharedEntries m_entries = shareEntries(Json::array());
    QSet<QString> m_selected;
};
