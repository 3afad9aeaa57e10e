/*
 * Turns failed service responses into messages and exceptions: it pulls a text member from a JSON
 * body, formats status and server message, and throws ApiException through raise.
 */
#include "core/api_failure.h"

#include "core/app_error.h"

namespace api_failure {

std::optional<QString> refusalText(const ApiResponse& response, const char* key) {
    // A body that cannot be decoded or parsed raises DataError, which becomes nothing here.
    try {
        const Json body = response.declaredJson();
        if (!body.is_object())
            return std::nullopt;
        const auto it = body.find(key);
        if (it == body.end() || !it->is_string())
            return std::nullopt;
        return json::toQString(it->get_ref<const std::string&>());
    } catch (const DataError&) {
        return std::nullopt;
    }
}

QString serverMessage(const ApiResponse& response, QStringView separator) {
    const QString message =
        refusalText(response, "server_message").value_or(QStringLiteral("null"));
    // A 404 whose body holds a server_message of "Not found" gives "404:Not found" with the
    // default separator.
    return QString::number(response.status).append(separator).append(message);
}

QString standardMessage(const ApiResponse& response, QStringView separator) {
    // For 500 and above the body is never read.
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

std::optional<Json> redirectResult(const ApiResponse& r) {
    // The 500 check comes first, so those statuses never reach the 400-range branch.
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status >= 400)
        raise(serverMessage(r, u": "));
    // A 302 body must be a JSON object; any other status under 400, 200 included, gives nothing.
    if (r.status == 302)
        return json::requireObject(r.declaredJson());
    return std::nullopt;
}

} // namespace api_failure
