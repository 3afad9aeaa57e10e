#pragma once

#include "core/app_clients.h"
#include "core/app_users.h"
#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What one load of a member's permissions shows, and what a save sends.
namespace permission_selection {

// A permission object's identifier ("permission") and label ("name") as texts; empty when
// absent.
QString identifierOf(const Json& permission);
QString nameOf(const Json& permission);
bool isTicked(const Json& permission);
// A tenant entry's "tenant_id" as text ("null" when missing, as the service's own reading).
QString tenantIdOf(const Json& entry);
// What a tenant entry reads as: its name, else its id, else nothing.
QString tenantLabelOf(const Json& entry);

// The identifiers granted for the source in the answer of the member's permissions; absent
// members count as an empty list.
QStringList grantedIdentifiers(const Json& fetched, const QString& source);
// Whether the available permissions are tenant entries (the first one has a "tenant_id").
bool keepsTenants(const Json& available);
// Copies of the permission objects, each with "hasPermission" ticked exactly when granted.
Json tickedCopies(const Json& permissions, const QStringList& granted);

struct Shown {
    bool hasTenants = false;
    Json tenantEntries = Json::array();
    std::optional<Json> selectedTenant;
    Json permissions = Json::array(); // ticked copies
};

// The entries, the chosen entry and the ticks for the member. A client sees only the entries
// of its own tenancies for the source (`tenancies`), the preferred one when it is among them,
// else that of its first tenancy with an entry; others the preferred entry, else the first.
Shown choose(const Json& available, const QStringList& granted, const AppUser& member,
             const QList<Tenancy>& tenancies, const std::optional<QString>& preferredTenant);

struct Change {
    enum class Kind { add, remove };
    Kind kind;
    QString permission;
};
// One change for each tick that differs from the granted list, in list order.
QList<Change> changes(const Json& permissions, const QStringList& granted);

// The granted list after a save: each shown permission whose change was applied counts as
// ticked, the others as they were held; identifiers that the shown list does not hold (another
// tenant's, say) stay granted.
QStringList grantedAfter(const QStringList& granted, const Json& permissions,
                         const QSet<QString>& applied);

} // namespace permission_selection
