/*
 * Posts conversation actions with the bearer request key and maps each reply status to a result or
 * a failure. uploadFile returns the service's object stamped with the status, or a fixed object
 * for server errors. resetConversation and sendFeedback return nothing and fail through
 * raiseStandard with a ": " separator.
 */
#include "core/wembra_ai_handler/conversation.h"

#include "core/api_failure.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

QCoro::Task<Json> uploadFile(QString filePath, QString token) {
    const auto request = makeRequest("POST", "/api/v1/app/document/upload/",
                                     HeaderSet::BearerRequestKey, token, MultipartFile{filePath});
    const ApiResponse r = co_await performRequest(request);
    if (r.status < 300) {
        Json body = json::requireObject(r.utf8Json());
        // The status is written into the returned object, so callers can tell 201 from the 500
        // fallback by "code" alone.
        body["code"] = r.status;
        co_return body;
    }
    if (r.status >= 500) {
        Json fallback = Json::object();
        fallback["code"] = 500;
        fallback["server_message"] = "There was an unexpected error, please try again later or "
                                     "contact the administrator if the issue persists.";
        co_return fallback;
    }
    // Only statuses from 300 to 499 reach this line.
    raiseStandard(r);
}

QCoro::Task<> resetConversation(QString token) {
    const auto request = makeRequest("POST", "/api/v1/app/ask-wembra/conversation/finish/",
                                     HeaderSet::BearerRequestKey, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 200 || r.status == 404)
        co_return;
    raiseStandard(r, u": ");
}

QCoro::Task<> sendFeedback(QString token, QString messageId, QString thumb,
                           std::optional<QString> reason) {
    const auto request = makeRequest(
        "POST", "/api/v1/app/ask-wembra/conversation/feedback/", HeaderSet::BearerRequestKey, token,
        FormFields{{"thumb", thumb}, {"message_id", messageId}, {"reason", reason}});
    const ApiResponse r = co_await performRequest(request);
    // Only 201 counts as success; even a 200 reply fails.
    if (r.status == 201)
        co_return;
    raiseStandard(r, u": ");
}

} // namespace wembra_ai_handler
