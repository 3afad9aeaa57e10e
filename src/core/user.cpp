/*
 * Builds a User from a profile JSON object, checking each member's type and applying defaults, and
 * tells whether a token's issue time falls before the user's token cutoff. The helpers member,
 * text, integer and instant share one rule: an absent or null member gives the default, and a
 * wrong type throws DataError through reject. So one bad member rejects the whole profile, while
 * an empty object yields a client with empty texts and zero ids.
 */
#include "core/user.h"

#include "core/app_error.h"
#include "core/iso8601.h"

#include <QTimeZone>

// Unknown codes map to client, including the default 30 that fromJson passes when "user_type" is
// missing.
UserType userTypeFromWire(qint64 value) {
    switch (value) {
    case 10:
        return UserType::lead;
    case 20:
        return UserType::agent;
    default:
        return UserType::client;
    }
}

namespace {

// Members with a default: missing or null takes the default, any other type rejects.
const Json* member(const Json& profile, const char* key) {
    const auto it = profile.find(key);
    // A null member counts as absent so its default applies; for example "email": null gives an
    // empty text, not a type error.
    return it == profile.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void reject(const char* key) {
    throw DataError(QStringLiteral("TypeError: profile member \"%1\" has the wrong type")
                        .arg(QLatin1String(key)));
}

QString text(const Json& profile, const char* key) {
    const Json* value = member(profile, key);
    if (!value)
        return {};
    if (!value->is_string())
        reject(key);
    return json::toQString(value->get<std::string>());
}

qint64 integer(const Json& profile, const char* key, qint64 fallback) {
    const Json* value = member(profile, key);
    if (!value)
        return fallback;
    if (!value->is_number_integer())
        reject(key);
    return value->get<qint64>();
}

std::optional<QDateTime> instant(const Json& profile, const char* key) {
    const Json* value = member(profile, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        reject(key);
    // A string that parseIso8601 cannot read is reported as a format error, separate from the type
    // error above.
    auto parsed = parseIso8601(json::toQString(value->get<std::string>()));
    if (!parsed)
        throw DataError(QStringLiteral("FormatException: Invalid date format in \"%1\"")
                            .arg(QLatin1String(key)));
    return parsed;
}

} // namespace

User User::fromJson(const Json& profile) {
    json::requireObject(profile);
    User user;
    user.role = userTypeFromWire(integer(profile, "user_type", 30));
    if (const Json* lead = member(profile, "is_tenant_lead")) {
        if (!lead->is_boolean())
            reject("is_tenant_lead");
        user.tenantLead = lead->get<bool>();
    }
    // When "jwt_reset_before" is missing or null, the cutoff falls back to a fixed early instant,
    // so resetJWT then voids only tokens issued before it.
    user.tokensValidFrom =
        instant(profile, "jwt_reset_before")
            .value_or(QDateTime(QDate(1970, 12, 12), QTime(10, 0), QTimeZone::utc()));
    user.firstName = text(profile, "first_name");
    user.lastName = text(profile, "last_name");
    user.email = text(profile, "email");
    user.jobTitle = text(profile, "job_title");
    user.segmentation = text(profile, "segmentation");
    user.profileId = integer(profile, "profile_id", 0);
    user.passwordResetTries = integer(profile, "password_reset_tries", 0);
    // Unlike the other members, the reset code is copied as it stands with no type check, and a
    // null value is kept rather than defaulted.
    if (const auto it = profile.find("password_reset_code"); it != profile.end())
        user.passwordResetCode = *it;
    user.passwordResetExpiry = instant(profile, "password_reset_expiry");
    return user;
}

bool User::resetJWT(qint64 issuedAtSeconds) const {
    // The comparison is strict: a token issued exactly at tokensValidFrom is not reset.
    return QDateTime::fromSecsSinceEpoch(issuedAtSeconds, QTimeZone::utc()) < tokensValidFrom;
}
