#pragma once

#include "core/app_clients.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

// The firm's agents and clients: listing, adding, renaming, inviting and removing them, and
// assigning a client's tenancies. Success carries no value; a failure raises.
namespace wembra_ai_handler {

// An object whose member values are the members (read them with parseUsers).
QCoro::Task<Json> getAllTenantUsers(QString token);
// The clients under "clients" of the answer's object, read as parseClients reads them (in one
// pass: a firm's client list can be long).
QCoro::Task<QList<Client>> getAllTenantClients(QString token);

QCoro::Task<> addUserToTenant(QString token, QString firstName, QString lastName, QString email);
QCoro::Task<> updateUserInTenant(QString token, QString profileId, QString firstName,
                                 QString lastName);
QCoro::Task<> removeUserFromTenant(QString token, QString profileId);
QCoro::Task<> removeClientFromTenant(QString token, QString profileId);

// The tenancies are sent by keyword and tenant id; their names stay here.
QCoro::Task<> inviteClientUsers(QString token, QString firstName, QString lastName, QString email,
                                QList<Tenancy> tenancies, bool grantAll);
QCoro::Task<> reInviteClientUsers(QString token, QString firstName, QString lastName, QString email,
                                  QList<Tenancy> tenancies, bool grantAll);
// Uploads a list of clients as it is on disk; the service owns the file's format. A path that
// is not a regular readable file fails before any request.
QCoro::Task<> inviteClientUsersBulk(QString token, QString filePath);

QCoro::Task<> assignAdditionalTenantsToClients(QString token, qint64 clientId, QString keyword,
                                               QString tenantId, bool grantAll);
QCoro::Task<> removeTenantsFromClients(QString token, qint64 clientId, QString keyword,
                                       QString tenantId);

} // namespace wembra_ai_handler
