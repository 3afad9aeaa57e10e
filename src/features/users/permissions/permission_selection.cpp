/*
 * Reads the service's JSON for one member and source into what the permissions panel shows, and
 * turns the panel's ticks back into changes. grantedIdentifiers extracts the granted ids; choose
 * uses keepsTenants to tell a flat permission list from tenant entries, filters and picks an
 * entry, and tickedCopies marks each permission as granted or not. After editing, changes compares
 * the ticks with the granted list, and grantedAfter rebuilds that list from the applied part of a
 * save. The functions are free and keep no state.
 */
#include "features/users/permissions/permission_selection.h"

#include "core/app_error.h"

#include <algorithm>

namespace permission_selection {

QString identifierOf(const Json& permission) {
    return json::memberTextForm(permission, "permission").value_or(QString());
}

QString nameOf(const Json& permission) {
    return json::memberTextForm(permission, "name").value_or(QString());
}

bool isTicked(const Json& permission) {
    // Only a true boolean counts: a missing key, false, or a non-boolean such as 1 or "true" reads
    // as unticked.
    const auto it = permission.find("hasPermission");
    return it != permission.end() && it->is_boolean() && it->get<bool>();
}

QString tenantIdOf(const Json& entry) {
    const auto it = entry.find("tenant_id");
    return it == entry.end() ? QStringLiteral("null") : json::textForm(*it);
}

QString tenantLabelOf(const Json& entry) {
    if (auto name = json::memberTextForm(entry, "tenant_name"))
        return *name;
    return json::memberTextForm(entry, "tenant_id").value_or(QString());
}

QStringList grantedIdentifiers(const Json& fetched, const QString& source) {
    QStringList granted;
    // Only a non-object top level is an error here; a missing or null member at either level means
    // nothing is granted.
    if (!fetched.is_object())
        throw DataError(QStringLiteral("The granted permissions are not an object"));
    const auto permissions = fetched.find("permissions");
    if (permissions == fetched.end() || permissions->is_null())
        return granted;
    if (!permissions->is_object())
        throw DataError(QStringLiteral("\"permissions\" is not an object"));
    const auto list = permissions->find(json::toStd(source));
    if (list == permissions->end() || list->is_null())
        return granted;
    if (!list->is_array())
        throw DataError(QStringLiteral("The granted permissions are not a list"));
    // Values of any JSON type are kept in their text form.
    for (const Json& value : *list)
        granted.append(json::textForm(value));
    return granted;
}

bool keepsTenants(const Json& available) {
    // Only the first element is inspected, so once it has a tenant_id the whole list is treated as
    // tenant entries, and choose throws on any later entry that is not an object.
    return available.is_array() && !available.empty() && available.front().is_object() &&
           available.front().contains("tenant_id");
}

Json tickedCopies(const Json& permissions, const QStringList& granted) {
    Json copies = Json::array();
    if (!permissions.is_array())
        return copies;
    // A set, so lookups ignore duplicates and order in granted.
    const QSet<QString> held(granted.begin(), granted.end());
    for (const Json& permission : permissions) {
        // A non-array input gives an empty array, but any non-object element throws DataError.
        if (!permission.is_object())
            throw DataError(QStringLiteral("A permission is not an object"));
        Json copy = permission;
        // Any hasPermission already in the object is overwritten, so the tick reflects only the
        // granted list.
        copy["hasPermission"] = held.contains(identifierOf(permission));
        copies.push_back(std::move(copy));
    }
    return copies;
}

namespace {

std::optional<Json> entryWithId(const Json& entries, const QString& id) {
    for (const Json& entry : entries) {
        if (tenantIdOf(entry) == id)
            return entry;
    }
    return std::nullopt;
}

} // namespace

Shown choose(const Json& available, const QStringList& granted, const AppUser& member,
             const QList<Tenancy>& tenancies, const std::optional<QString>& preferredTenant) {
    Shown shown;
    shown.hasTenants = keepsTenants(available);
    if (!shown.hasTenants) {
        shown.permissions = tickedCopies(available, granted);
        return shown;
    }
    const bool isClient = member.role == AppUserType::client;
    // Every entry is checked as an object, even those a client will not see; a client keeps only
    // entries whose tenant id matches one of its tenancies' foreign ids.
    for (const Json& entry : available) {
        if (!entry.is_object())
            throw DataError(QStringLiteral("A tenant entry is not an object"));
        const QString id = tenantIdOf(entry);
        const bool own = std::any_of(tenancies.begin(), tenancies.end(),
                                     [&id](const Tenancy& t) { return t.foreignTenantId == id; });
        if (!isClient || own) {
            // Checked now, so that switching tenants later needs no check of its own.
            if (const auto list = entry.find("permissions"); list != entry.end())
                (void)tickedCopies(*list, granted);
            shown.tenantEntries.push_back(entry);
        }
    }
    if (shown.tenantEntries.empty())
        return shown;

    if (isClient) {
        // For a client the preferred tenant wins when it is among its own entries; otherwise the
        // first tenancy, in tenancy order, that has an entry.
        if (preferredTenant)
            shown.selectedTenant = entryWithId(shown.tenantEntries, *preferredTenant);
        for (qsizetype i = 0; !shown.selectedTenant && i < tenancies.size(); ++i)
            shown.selectedTenant = entryWithId(shown.tenantEntries, tenancies[i].foreignTenantId);
    }
    // Each entry a client keeps matches one of its tenancies, so the loop above has already chosen
    // one for a client; this step and the fallback to the first entry serve the other members.
    if (!shown.selectedTenant && preferredTenant)
        shown.selectedTenant = entryWithId(shown.tenantEntries, *preferredTenant);
    if (!shown.selectedTenant)
        shown.selectedTenant = shown.tenantEntries.front();

    // An entry without a permissions member leaves permissions an empty array.
    const auto permissions = shown.selectedTenant->find("permissions");
    if (permissions != shown.selectedTenant->end())
        shown.permissions = tickedCopies(*permissions, granted);
    return shown;
}

QList<Change> changes(const Json& permissions, const QStringList& granted) {
    QList<Change> out;
    const QSet<QString> held(granted.begin(), granted.end());
    for (const Json& permission : permissions) {
        const QString id = identifierOf(permission);
        const bool ticked = isTicked(permission);
        // Example: granted [a, b] and ticks a on, b off, c on give remove b then add c, in list
        // order.
        if (ticked && !held.contains(id))
            out.append({Change::Kind::add, id});
        else if (!ticked && held.contains(id))
            out.append({Change::Kind::remove, id});
    }
    return out;
}

QStringList grantedAfter(const QStringList& granted, const Json& permissions,
                         const QSet<QString>& applied) {
    const QSet<QString> held(granted.begin(), granted.end());
    QStringList out;
    QSet<QString> listed, shown;
    for (const Json& permission : permissions) {
        const QString id = identifierOf(permission);
        shown.insert(id);
        // A permission whose change was applied takes its tick; one whose change failed or was
        // never sent keeps its held state.
        const bool holds = applied.contains(id) ? isTicked(permission) : held.contains(id);
        // listed drops duplicate ids, keeping the first position.
        if (holds && !listed.contains(id)) {
            out.append(id);
            listed.insert(id);
        }
    }
    // Granted ids not in the shown list are appended after, in their original order. Example:
    // granted [x, a], with a unticked and b ticked, both applied, gives [b, x].
    for (const QString& id : granted) {
        if (!shown.contains(id) && !listed.contains(id)) {
            out.append(id);
            listed.insert(id);
        }
    }
    return out;
}

} // namespace permission_selection
