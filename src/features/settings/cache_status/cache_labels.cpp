/*
 * Formats a cached file's name, type and site for the cache table.
 */
#include "features/settings/cache_status/cache_labels.h"

#include <utility>

namespace cache_labels {

Truncated truncate(const QString& text, int length) {
    if (text.size() <= length)
        return {text, std::nullopt};
    // The cut keeps length characters plus the ellipsis: length 11 and "Engineering Team" show
    // "Engineering…".
    return {text.left(length) + QChar(0x2026), text};
}

QString mimeTypeToLabel(const std::optional<QString>& mimeType) {
    if (!mimeType)
        return QStringLiteral("-");
    static const std::pair<const char*, const char*> kLabels[] = {
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "XLSX"},
        {"application/vnd.ms-excel", "XLS"},
        {"application/pdf", "PDF"},
        {"application/msword", "DOC"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "DOCX"},
        {"application/vnd.ms-powerpoint", "PPT"},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "PPTX"},
        {"text/plain", "TXT"},
        {"text/csv", "CSV"},
    };
    // Only exact matches hit the table; "image/png" falls through to "png", and a type without a
    // slash is returned whole.
    for (const auto& [type, label] : kLabels) {
        if (*mimeType == QLatin1String(type))
            return QLatin1String(label);
    }
    const qsizetype slash = mimeType->lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? *mimeType : mimeType->mid(slash + 1);
}

QString extractSiteName(const std::optional<QString>& siteId,
                        const QHash<QString, QString>& siteNames) {
    if (!siteId || siteId->isEmpty())
        return QStringLiteral("-");
    // A name found in the map wins even when it is empty.
    if (const auto it = siteNames.constFind(*siteId); it != siteNames.constEnd())
        return *it;
    const qsizetype comma = siteId->indexOf(QLatin1Char(','));
    // For "a,b,c" only "a" remains; an id without a comma is returned whole.
    return comma < 0 ? *siteId : siteId->left(comma);
}

} // namespace cache_labels
