#pragma once

#include "core/api_request.h"

#include <QString>

namespace api_failure {

inline const QString kInternalServerError = QStringLiteral("Internal server error");

// The service's usual failure text: "Internal server error" for 500 and above, otherwise the
// status, the separator and the body's "server_message" (the word null when it has none).
// A body that is not a JSON object raises DataError instead.
QString standardMessage(const ApiResponse& response, QStringView separator = u":");

// The status, the separator and the body's "server_message" (or null), whatever the status.
QString serverMessage(const ApiResponse& response, QStringView separator = u":");

[[noreturn]] void raise(const QString& message);
[[noreturn]] void raiseStandard(const ApiResponse& response, QStringView separator = u":");

} // namespace api_failure
