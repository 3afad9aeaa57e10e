#pragma once

#include "core/app_clients.h"
#include "core/app_users.h"

#include <QList>
#include <QString>

#include <optional>

// What the people lists show of a member or a client.
namespace member_rows {

// The name, or the e-mail address when the first name is empty.
QString title(const QString& firstName, const QString& lastName, const QString& email);
// The e-mail address under a member's name; nothing when the title already is the address.
std::optional<QString> memberSubtitle(const AppUser& user);
// The first tenancy's name, with " + N" for the further ones; nothing without a tenancy.
std::optional<QString> clientSubtitle(const Client& client);

// The firm's lead and agents in the order loaded.
QList<AppUser> agentUsers(const QList<AppUser>& members);
// The active clients by first name, lower-cased.
QList<Client> clientUsers(const QList<Client>& clients);

} // namespace member_rows
