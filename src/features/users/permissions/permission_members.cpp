/*
 * Picks and orders the members a permissions page lists, and works out which source and tenancies
 * to show for one of them. agentUsers and clientUsers split the users by role through one stable
 * sort that puts leads first and then orders by lower-cased display name. withClients and
 * byProfileId join client records to users by profile id, and sourceForUser and tenanciesFor read
 * that map. The functions keep no state, so they can be called in any order.
 */
#include "features/users/permissions/permission_members.h"

#include <QSet>

#include <algorithm>

namespace permission_members {

// Trimming removes the blank joined in when a name part is empty, so first "Ann" with an empty
// last name gives "Ann", and a user with no names gets an empty string and falls back to the
// e-mail.
QString displayName(const AppUser& user) {
    const QString name = (user.firstName + u' ' + user.lastName).trimmed();
    return name.isEmpty() ? user.email : name;
}

bool compareByDisplayName(const AppUser& a, const AppUser& b) {
    return displayName(a).toLower() < displayName(b).toLower();
}

namespace {

QList<AppUser> sorted(const QList<AppUser>& users, bool clients) {
    // Lower-cased once per member rather than once per comparison.
    QList<std::pair<QString, AppUser>> keyed;
    for (const AppUser& user : users) {
        // Comparing the client test with the wanted side lets one filter serve both lists: with
        // clients false it keeps every non-client role, leads included.
        if ((user.role == AppUserType::client) == clients)
            keyed.append({displayName(user).toLower(), user});
    }
    // Stable, so members with equal keys keep their input order; a lead sorts before everyone else
    // whatever its name.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const bool aLead = a.second.role == AppUserType::lead;
        const bool bLead = b.second.role == AppUserType::lead;
        if (aLead != bLead)
            return aLead;
        return a.first < b.first;
    });
    QList<AppUser> out;
    out.reserve(keyed.size());
    // keyed is not used after this loop, so its users are moved out.
    for (auto& [key, user] : keyed)
        out.append(std::move(user));
    return out;
}

} // namespace

QList<AppUser> agentUsers(const QList<AppUser>& users) {
    return sorted(users, false);
}

QList<AppUser> clientUsers(const QList<AppUser>& users) {
    return sorted(users, true);
}

QStringList searchKeys(const AppUser& user) {
    return {user.firstName + u' ' + user.lastName, user.email};
}

std::optional<QString> subtitle(const AppUser& user) {
    // Case-insensitive, so a user with no names, whose display name is its e-mail, gets no
    // subtitle.
    if (displayName(user).compare(user.email, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return user.email;
}

QList<AppUser> withClients(QList<AppUser> members, const QList<Client>& clients) {
    QSet<QString> listed;
    // as_const keeps the loop from detaching the by-value list before it is appended to.
    for (const AppUser& member : std::as_const(members))
        listed.insert(member.profileId);
    for (const Client& client : clients) {
        // A client whose profile id is already a member is skipped; listed is not updated in this
        // loop, so two clients sharing a new id are both appended.
        if (!listed.contains(client.profileId))
            members.append(AppUser::fromClient(client));
    }
    return members;
}

ClientsById byProfileId(const QList<Client>& clients) {
    ClientsById map;
    for (const Client& client : clients)
        map.insert(client.profileId, client);
    return map;
}

std::optional<QString> sourceForUser(const AppUser& user, const ClientsById& clients,
                                     const std::optional<QString>& selectedSource,
                                     const QStringList& sources) {
    if (user.role == AppUserType::client) {
        const auto client = clients.constFind(user.profileId);
        if (client != clients.cend() && !client->tenancies.isEmpty()) {
            // The selected source wins only when one of the client's tenancies uses it: with the
            // selection "b" and tenancies for "a" then "b", the result is "b"; with only "a", it
            // is "a".
            for (const Tenancy& tenancy : client->tenancies) {
                if (selectedSource && tenancy.datasourceKeyword == *selectedSource)
                    return selectedSource;
            }
            return client->tenancies.first().datasourceKeyword;
        }
    }
    // Reached by non-clients and by clients with no known record or no tenancies.
    if (selectedSource)
        return selectedSource;
    if (!sources.isEmpty())
        return sources.first();
    return std::nullopt;
}

QList<Tenancy> tenanciesFor(const AppUser& user, const ClientsById& clients,
                            const std::optional<QString>& source) {
    QList<Tenancy> out;
    const auto client = clients.constFind(user.profileId);
    // No source or an unknown profile id yields an empty list; the role is not checked, so any
    // user whose profile id is in the map gets its tenancies.
    if (!source || client == clients.cend())
        return out;
    for (const Tenancy& tenancy : client->tenancies) {
        if (tenancy.datasourceKeyword == *source)
            out.append(tenancy);
    }
    return out;
}

QString formatText(const QString& key) {
    // Each underscore-separated word gets its first letter upper-cased and the rest left as is;
    // empty words from doubled underscores stay empty, so "a__b" reads "A  B".
    QStringList words = key.split(u'_');
    for (QString& word : words) {
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(u' ');
}

} // namespace permission_members
