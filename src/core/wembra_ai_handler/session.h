#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

// Signing in and loading the signed-in user.
namespace wembra_ai_handler {

// The access token (a JSON Web Token) for the given credentials.
QCoro::Task<QString> login(QString username, QString password);
// The user's profile object, read by User::fromJson.
QCoro::Task<Json> getProfileDetails(QString token);
// The lead details of the user's tenant.
QCoro::Task<Json> getLeadDetails(QString token);
// The client's sources; its "datasource_auth" member is the source authorization map.
QCoro::Task<Json> getClientConnectedSources(QString token);

} // namespace wembra_ai_handler
