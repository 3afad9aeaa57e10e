/*
 * Keeps the chosen files as whole items in a list and compares them only by "file_id".
 * cacheFiles() reduces them to the name and id the cache takes.
 */
#include "features/settings/sources_setup/sharepoint/sharepoint_file_choice.h"

#include "features/settings/sources_setup/entry_fields.h"

bool SharepointFileChoice::contains(const Json& item) const {
    const QString id = entry_fields::id(item, "file_id").value_or(QString());
    for (const Json& file : m_files) {
        if (entry_fields::id(file, "file_id").value_or(QString()) == id)
            return true;
    }
    return false;
}

QSet<QString> SharepointFileChoice::ids() const {
    QSet<QString> ids;
    for (const Json& file : m_files) {
        if (const auto id = entry_fields::id(file, "file_id"))
            ids.insert(*id);
    }
    return ids;
}

void SharepointFileChoice::toggle(const Json& item) {
    const auto id = entry_fields::id(item, "file_id");
    if (!id)
        return;
    // Removal matches by id, so a copy of the same file from another list still removes the chosen
    // one. At the limit, a new file is left out without notice.
    if (contains(item)) {
        m_files.removeIf(
            [&id](const Json& file) { return entry_fields::id(file, "file_id") == id; });
    } else if (m_files.size() < kLimit) {
        m_files.append(item);
    }
}

Json SharepointFileChoice::cacheFiles() const {
    Json files = Json::array();
    // A missing name or id becomes an empty string.
    for (const Json& file : m_files)
        files.push_back(
            {{"file_name", json::toStd(entry_fields::text(file, "name").value_or(QString()))},
             {"file_id", json::toStd(entry_fields::id(file, "file_id").value_or(QString()))}});
    return files;
}
