#pragma once

#include "core/api_request.h"

#include <QString>

#include <optional>

namespace api_failure {

inline const QString kInternalServerError = QStringLiteral("Internal server error");

// The service's usual failure text: "Internal server error" for 500 and above, otherwise the
// status, the separator and the body's "server_message" (the word null when it has none).
// A body that is not a JSON object raises DataError instead.
QString standardMessage(const ApiResponse& response, QStringView separator = u":");

// The status, the separator and the body's "server_message" (or null), whatever the status.
QString serverMessage(const ApiResponse& response, QStringView separator = u":");

// For the routines that answer a redirect with work for the caller: 302 returns the body's
// object, any other status below 400 nothing; 400 to 499 raise the status, ": " and the server's
// message, 500 and above "Internal server error".
std::optional<Json> redirectResult(const ApiResponse& response);

[[noreturn]] void raise(const QString& message);
[[noreturn]] void raiseStandard(const ApiResponse& response, QStringView separator = u":");

} // namespace api_failure
