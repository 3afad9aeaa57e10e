#pragma once

#include "core/app_clients.h"
#include "core/app_users.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Who the permissions page lists and which source it shows for them.
namespace permission_members {

using ClientsById = QHash<QString, Client>;

// "First Last" trimmed, or the e-mail address when that is empty.
QString displayName(const AppUser& user);
// The display names in lower case, by code units (no locale).
bool compareByDisplayName(const AppUser& a, const AppUser& b);
// The lead first, then the agents by display name.
QList<AppUser> agentUsers(const QList<AppUser>& users);
// The clients by display name.
QList<AppUser> clientUsers(const QList<AppUser>& users);
// What the search looks in: the first and last names joined by a blank (untrimmed), and the
// e-mail address.
QStringList searchKeys(const AppUser& user);
// The e-mail line under the name; nothing when the name already reads as the address.
std::optional<QString> subtitle(const AppUser& user);

// The members followed by the clients that are not among them (same profile id), in order.
QList<AppUser> withClients(QList<AppUser> members, const QList<Client>& clients);
ClientsById byProfileId(const QList<Client>& clients);

// The source to show for the member: a client's own source (the selected one when the client
// has a tenancy there, else its first tenancy's); for others the selected source, else the
// first connected one.
std::optional<QString> sourceForUser(const AppUser& user, const ClientsById& clients,
                                     const std::optional<QString>& selectedSource,
                                     const QStringList& sources);
// The client's tenancies for the source (none without a source or a known client).
QList<Tenancy> tenanciesFor(const AppUser& user, const ClientsById& clients,
                            const std::optional<QString>& source);

// A source key as a label: "google_drive" reads "Google Drive".
QString formatText(const QString& key);

} // namespace permission_members
