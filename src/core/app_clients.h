#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

// One data-source tenant assigned to a client.
struct Tenancy {
    QString datasourceKeyword; // "xero" or "quickbooks" in practice
    QString foreignTenantId;
    QString foreignTenantName;

    static Tenancy fromJson(const Json& tenancy);
};

// One client of the firm with its tenancies.
struct Client {
    QString profileId;
    bool isActive = false;
    QString firstName;
    QString lastName;
    QString email;
    QList<Tenancy> tenancies;
    qint64 tenancyCount = 0; // as the service counts them; not compared with the list
    bool hasAllPermissions = false;

    // Strict: a missing, null or mistyped member rejects the record (DataError).
    static Client fromJson(const Json& client);
};

// The clients under "clients" of the object the all-clients routine answers, in order; one bad
// element rejects the whole list.
QList<Client> parseClients(const Json& allClients);
