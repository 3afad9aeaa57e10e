#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// Browsing SharePoint document libraries and the service's SharePoint file cache.
namespace wembra_ai_handler {

QCoro::Task<Json> browseSharepointSites(QString token);
QCoro::Task<Json> browseSharepointDrives(QString token, QString siteId);
// Without an item id the library's root is listed.
QCoro::Task<Json> browseSharepointFolder(QString token, QString driveId,
                                         std::optional<QString> itemId);
QCoro::Task<Json> searchSharepointDrive(QString token, QString driveId, QString query);

QCoro::Task<Json> getSharepointCachedFiles(QString token);
// The cache's state; "FAILED" when the service has none (404).
QCoro::Task<QString> checkSharepointCacheStatus(QString token);
// The service's confirmation text.
QCoro::Task<QString> deleteSharepointCachedFile(QString token, QString fileId);
// The service's answer with "code" set to the status: 400 is an answer, not a failure.
QCoro::Task<Json> addFilesToSharepointCache(QString token, Json files);
QCoro::Task<> startSharepointCache(QString token);
QCoro::Task<> setEmailToSharepointCache(QString token, QString email, QString profileId);

} // namespace wembra_ai_handler
