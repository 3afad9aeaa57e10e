/*
 * Builds AppUser records either from the all-users answer, whose member values are each one user,
 * or from an existing Client, which always gets the client role.
 */
#include "core/app_users.h"

#include "core/app_clients.h"
#include "core/record_members.h"

using namespace record_members;

AppUser AppUser::fromJson(const Json& member) {
    AppUser user;
    user.profileId = identifier(member, "user_profile_id");
    user.firstName = text(member, "first_name");
    user.lastName = text(member, "last_name");
    user.email = text(member, "email");
    // Example: 10 gives lead and 20 gives agent, while 30 or 0 falls to client. A non-integer
    // user_type fails inside integer() as a mistyped member.
    switch (integer(member, "user_type")) {
    case 10:
        user.role = AppUserType::lead;
        break;
    case 20:
        user.role = AppUserType::agent;
        break;
    default:
        user.role = AppUserType::client;
    }
    return user;
}

AppUser AppUser::fromClient(const Client& client) {
    return {client.profileId, client.firstName, client.lastName, client.email, AppUserType::client};
}

QList<AppUser> parseUsers(const Json& allUsers) {
    QList<AppUser> users;
    for (const Json& member : json::requireObject(allUsers))
        users.append(AppUser::fromJson(member));
    return users;
}
