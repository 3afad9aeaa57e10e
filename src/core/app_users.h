#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

// The role of a firm member; "user_type" 10 is lead, 20 agent, any other integer client.
enum class AppUserType { lead, agent, client };

struct Client;

// One member of the firm as the user screens list them. Built only from JSON or from a client.
struct AppUser {
    QString profileId;
    QString firstName;
    QString lastName;
    QString email;
    AppUserType role = AppUserType::client;

    // Strict: a missing, null or mistyped member rejects the record (DataError).
    static AppUser fromJson(const Json& member);
    static AppUser fromClient(const Client& client);
};

// The members of the object the all-users routine answers, in the object's order; one bad
// member rejects the whole list.
QList<AppUser> parseUsers(const Json& allUsers);
