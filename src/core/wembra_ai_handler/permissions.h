#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// Data-source permissions of the firm's members.
namespace wembra_ai_handler {

// The permissions the source offers (an empty list on 404).
QCoro::Task<Json> getAllPermissions(QString token, QString keyword);
// An object whose "permissions" maps the keyword to the user's granted permissions; on 404 it
// maps the keyword to an empty list.
QCoro::Task<Json> fetchPermissions(QString token, QString profileId, QString keyword);
// A 302 answer carries an object (the service asks for a cache e-mail); any other success
// gives nothing.
QCoro::Task<std::optional<Json>> addPermission(QString token, QString keyword, QString profileId,
                                               QString permission);
QCoro::Task<> removePermission(QString token, QString keyword, QString profileId,
                               QString permission);

} // namespace wembra_ai_handler
