/*
 * Decodes the middle part of a dot-separated token as base64url JSON and requires an object there.
 * integerClaim builds on that and turns every AppError from decoding into an absent value.
 */
#include "core/jwt.h"

#include "core/app_error.h"

#include <QByteArray>
#include <QStringList>

namespace jwt {

Json decodeClaims(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        throw DataError(QStringLiteral("FormatException: Invalid token"));
    // Aborting on a decoding error makes any stray character fail the whole payload rather than
    // being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DataError(QStringLiteral("FormatException: Invalid token payload"));
    Json claims = json::parse(QString::fromUtf8(*decoded));
    if (!claims.is_object())
        throw DataError(QStringLiteral("FormatException: Invalid token payload"));
    return claims;
}

std::optional<qint64> integerClaim(const QString& token, const char* name) {
    try {
        const Json claims = decodeClaims(token);
        const auto it = claims.find(name);
        // A float such as 12.5, or a number written as a string, counts as no claim.
        if (it == claims.end() || !it->is_number_integer())
            return std::nullopt;
        return it->get<qint64>();
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace jwt
