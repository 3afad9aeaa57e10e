/*
 * Turns an item's JSON size, given as an unsigned number, a signed number or text, into the
 * browser's size text.
 */
#include "features/settings/sources_setup/sharepoint/file_size.h"

#include <limits>

QString formatFileSize(const Json* size) {
    if (!size || size->is_null())
        return QString();
    qint64 bytes = 0;
    if (size->is_number_unsigned()) {
        const auto value = size->get<std::uint64_t>();
        // Unsigned values beyond qint64's range are capped at its maximum.
        bytes = value > std::uint64_t(std::numeric_limits<qint64>::max())
                    ? std::numeric_limits<qint64>::max()
                    : qint64(value);
    } else if (size->is_number_integer()) {
        bytes = size->get<std::int64_t>();
    } else {
        bool ok = false;
        const qint64 read = json::textForm(*size).toLongLong(&ok);
        // Text that does not parse as a whole number, such as "12.5", counts as 0.
        bytes = ok ? read : 0;
    }
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = 1024 * 1024;
    if (bytes < kKilo)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < kMega)
        return QString::number(double(bytes) / kKilo, 'f', 1) + QStringLiteral(" KB");
    // For example, 1572864 bytes gives "1.5 MB". Larger sizes stay in MB.
    return QString::number(double(bytes) / kMega, 'f', 1) + QStringLiteral(" MB");
}
