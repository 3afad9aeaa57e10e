#pragma once

#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>

// The files chosen in the SharePoint browser, in the order they were chosen and kept across
// folders, libraries and sites: at most five, told apart by their "file_id". A file without an
// id cannot be told apart, so it cannot be chosen.
class SharepointFileChoice {
public:
    static constexpr int kLimit = 5;

    const QList<Json>& files() const { return m_files; }
    int size() const { return int(m_files.size()); }
    bool isEmpty() const { return m_files.isEmpty(); }
    bool contains(const Json& item) const;
    // The ids of the chosen files, for the rows to show their ticks.
    QSet<QString> ids() const;

    // Chooses the file, or lets it go when it is chosen already; a sixth file is not taken.
    void toggle(const Json& item);

    // The choice as the cache takes it: a list of {"file_name", "file_id"}.
    Json cacheFiles() const;

private:
    QList<Json> m_files;
};
