#pragma once

#include <QHash>
#include <QString>

#include <optional>

// How the cache status table shows a cached file's name, site and type.
namespace cache_labels {

inline constexpr int kFileNameLength = 35;
inline constexpr int kSiteNameLength = 11;

// A text cut to at most `length` characters: the first `length` and "…" when it is longer, with
// the whole text as the tooltip; unchanged and without a tooltip otherwise.
struct Truncated {
    QString shown;
    std::optional<QString> tooltip;
};
Truncated truncate(const QString& text, int length);

// The short label of a MIME type ("PDF", "XLSX"), the part after its last "/" for the others,
// "-" without one.
QString mimeTypeToLabel(const std::optional<QString>& mimeType);

// The site's name when the browsed sites know it, else the site id up to its first comma; "-"
// without a site id.
QString extractSiteName(const std::optional<QString>& siteId,
                        const QHash<QString, QString>& siteNames);

} // namespace cache_labels
