#include "core/api_failure.h"

#include "core/app_error.h"

namespace api_failure {

QString serverMessage(const ApiResponse& response, QStringView separator) {
    const Json body = response.declaredJson();
    const QString message =
        json::optionalText(body, "server_message").value_or(QStringLiteral("null"));
    return QString::number(response.status).append(separator).append(message);
}

QString standardMessage(const ApiResponse& response, QStringView separator) {
    if (response.status >= 500)
        return kInternalServerError;
    return serverMessage(response, separator);
}

void raise(const QString& message) {
    throw ApiException(message);
}

void raiseStandard(const ApiResponse& response, QStringView separator) {
    raise(standardMessage(response, separator));
}

} // namespace api_failure
