#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// The user's scheduled reports: the tools that can be scheduled, the Jira boards their filters
// use, the options of filters whose choices the service supplies, and creating, editing,
// deleting and test-sending reports. Only status 200 is success; a failure raises.
namespace wembra_ai_handler {

// The decoded object, or nothing on 404.
QCoro::Task<std::optional<Json>> getMyReports(QString token);
QCoro::Task<std::optional<Json>> getAvailableTools(QString token);
QCoro::Task<std::optional<Json>> getAvailableJiraBoards(QString token);

// Whether a filter's "endpoint" may be requested: a path of the service itself (one leading
// "/", not "//", no "@" and no backslash). The bearer token goes wherever it points.
bool isServicePath(const QString& endpoint);

// The options of a filter at the path the service named, with "tenant_id" added to its query
// when a tenant is given. A path that is not the service's own fails before anything is sent.
QCoro::Task<Json> fetchDynamicFilterOptions(QString endpoint, std::optional<QString> tenantId,
                                            QString token);

// Adds the tools to the user's report of the frequency; nothing on 404.
QCoro::Task<std::optional<Json>> createNewReport(qint64 frequency, Json tools, QString token);

// A report id as its path names it: an integral JSON number, else DataError.
qint64 reportIdOf(const Json& id);

// Replaces one tool of a report, moving it to the new frequency when one is given.
QCoro::Task<Json> editReport(Json reportId, QString token, QString dataSource, qint64 frequency,
                             std::optional<qint64> newFrequency, QString toolName,
                             Json updatedTool);
QCoro::Task<Json> deleteReportTool(Json reportId, QString token, QString dataSource,
                                   QString toolName);
QCoro::Task<Json> testReport(qint64 frequency, QString token);

} // namespace wembra_ai_handler
