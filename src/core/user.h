#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The role of a signed-in user; on the wire "user_type" 10 is lead, 20 agent, anything else
// client.
enum class UserType { lead, agent, client };

UserType userTypeFromWire(qint64 value);

// The signed-in user's profile.
struct User {
    UserType role = UserType::client;
    bool tenantLead = false;
    QDateTime tokensValidFrom; // tokens issued before this instant are void

    QString firstName;
    QString lastName;
    QString email;
    QString jobTitle;
    QString segmentation;
    qint64 profileId = 0;
    qint64 passwordResetTries = 0;
    Json passwordResetCode;
    std::optional<QDateTime> passwordResetExpiry;

    // Strict: a member of the wrong type rejects the whole profile (DataError).
    static User fromJson(const Json& profile);
    // Whether a token issued at the given second (since the epoch) predates tokensValidFrom.
    bool resetJWT(qint64 issuedAtSeconds) const;
};
