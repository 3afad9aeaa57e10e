#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// Connecting sources and their accounts, Google Drive files and SharePoint sites.
namespace wembra_ai_handler {

// The provider address the service supplies for the keyword, or nothing when it has none.
QCoro::Task<std::optional<QString>> getDatasourceAuthUrl(QString tenantUuid, QString keyword);
// Forgets the source's authorization; the keyword is the source's authorization key.
QCoro::Task<> disconnectDataSource(QString token, QString keyword);

// The tenant's QuickBooks companies (an empty list on 404).
QCoro::Task<Json> fetchQBTenant(QString token);
// The tenant's Xero organisations (an empty list on 404).
QCoro::Task<Json> fetchXeroTenant(QString token);
// A 302 answer carries an object for the caller; any other success gives nothing.
QCoro::Task<std::optional<Json>> removeQBTenant(QString token, QString realmId);
QCoro::Task<std::optional<Json>> removeXeroTenant(QString token, QString tenantId);

// The chosen Google Drive files: nothing when the service names none, an empty list on 404.
QCoro::Task<std::optional<Json>> getAllGoogleDriveFiles(QString tenantUuid);
// The sites the assistant uses; every member of every site is a text.
QCoro::Task<Json> getActiveSharepointSites(QString token);
QCoro::Task<Json> getAllSharepointSites(QString token);
// Adds the site, or removes it when remove is set.
QCoro::Task<> addSharepointSiteToTenant(QString token, QString siteId, bool remove);

} // namespace wembra_ai_handler
