#include "features/users/member_rows.h"

#include <algorithm>

namespace member_rows {

QString title(const QString& firstName, const QString& lastName, const QString& email) {
    return firstName.isEmpty() ? email : firstName + u' ' + lastName;
}

std::optional<QString> memberSubtitle(const AppUser& user) {
    if (user.firstName.isEmpty())
        return std::nullopt;
    return user.email;
}

std::optional<QString> clientSubtitle(const Client& client) {
    // The service's count decides; the list gives the name and the rest. A count the list
    // cannot back shows no more than the list holds.
    if (client.tenancyCount <= 0 || client.tenancies.isEmpty())
        return std::nullopt;
    const QString first = client.tenancies.first().foreignTenantName;
    const qsizetype more = client.tenancies.size() - 1;
    if (client.tenancyCount == 1 || more == 0)
        return first;
    return first + QStringLiteral(" + ") + QString::number(more);
}

QList<AppUser> agentUsers(const QList<AppUser>& members) {
    QList<AppUser> agents;
    std::copy_if(members.begin(), members.end(), std::back_inserter(agents),
                 [](const AppUser& u) { return u.role != AppUserType::client; });
    return agents;
}

QList<Client> clientUsers(const QList<Client>& clients) {
    // Plain character-code order of the lower-cased first names, each lower-cased once.
    QList<std::pair<QString, const Client*>> active;
    for (const Client& c : clients) {
        if (c.isActive)
            active.append({c.firstName.toLower(), &c});
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Client> sorted;
    sorted.reserve(active.size());
    for (const auto& [name, client] : std::as_const(active))
        sorted.append(*client);
    return sorted;
}

} // namespace member_rows
