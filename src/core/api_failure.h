#pragma once

#include "core/api_request.h"

#include <QString>

#include <optional>

namespace api_failure {

inline const QString kInternalServerError = QStringLiteral("Internal server error");

// The text member `key` of a refusal's body, or nothing when the body is not a JSON object or
// holds no text under that name. A refusal stays a refusal whatever its body holds: a gateway's
// HTML page, an empty 401 or a redirect that was not followed must reach the screen as the
// failure they are, not as an answer of the wrong shape, which screens do not report.
std::optional<QString> refusalText(const ApiResponse& response, const char* key);

// The service's usual failure text: "Internal server error" for 500 and above, otherwise the
// status, the separator and the body's "server_message" (the word null when it has none).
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
