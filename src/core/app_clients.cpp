/*
 * Turns the all-clients JSON answer into Client and Tenancy records, reading each member through
 * the record_members helpers. parseClients walks the "clients" list and Client::fromJson walks
 * each client's "tenancies" list, so one helper failure rejects the whole answer.
 */
#include "core/app_clients.h"

#include "core/record_members.h"

using namespace record_members;

Tenancy Tenancy::fromJson(const Json& tenancy) {
    return {text(tenancy, "datasource_keyword"), identifier(tenancy, "foreign_tenant_id"),
            text(tenancy, "foreign_tenant_name")};
}

Client Client::fromJson(const Json& client) {
    // The reads run in this order, so the first one that fails decides the error;
    // ClientState::error in the list reader checks the rules in the same order.
    Client c;
    c.profileId = identifier(client, "user_profile_id");
    c.isActive = flag(client, "is_active");
    c.firstName = text(client, "first_name");
    c.lastName = text(client, "last_name");
    c.email = text(client, "email");
    for (const Json& tenancy : json::requireListOfObjects(list(client, "tenancies")))
        c.tenancies.append(Tenancy::fromJson(tenancy));
    c.tenancyCount = integer(client, "tenancy_count");
    c.hasAllPermissions = flag(client, "has_all_permissions");
    return c;
}

QList<Client> parseClients(const Json& allClients) {
    QList<Client> clients;
    for (const Json& client : json::requireListOfObjects(list(allClients, "clients")))
        clients.append(Client::fromJson(client));
    return clients;
}
