/*
 * Signs the user in and loads the signed-in user's profile, lead details and connected sources.
 * login sends the credentials as form fields with no token and returns the "access" text of the
 * answer. The other routines send a token as a bearer header. Each routine maps failing statuses
 * to its own error texts.
 */
#include "core/wembra_ai_handler/session.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

QCoro::Task<QString> login(QString username, QString password) {
    const auto request =
        makeRequest("POST", "/api/v1/sso/get-jwt/", HeaderSet::ExecuteLevelOnly, {},
                    FormFields{{"username", username}, {"password", password}});
    const ApiResponse r = co_await performRequest(request);
    // Every status under 300 is read as success, and the answer must carry a text member "access".
    if (r.status < 300)
        co_return json::requireText(r.declaredJson(), "access");
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status == 401) {
        const auto detail = refusalText(r, "detail");
        // For example, detail "bad credentials" raises "401:bad credentials"; without a readable
        // detail the text is "401:null".
        raise(QString::fromLatin1("401:") + detail.value_or(QString::fromLatin1("null")));
    }
    raiseStandard(r);
}

QCoro::Task<Json> getProfileDetails(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/app/user/profile/", HeaderSet::BearerRequestKey, token);
    const ApiResponse r = co_await performRequest(request);
    // Any 2xx status is accepted here, not only 200.
    if (r.status < 200 || r.status > 299)
        raiseStandard(r);
    co_return json::requireObject(r.declaredJson());
}

QCoro::Task<Json> getLeadDetails(QString token) {
    const auto request = makeRequest("GET", "/api/v1/core/lead/details/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status < 200 || r.status > 299)
        raiseStandard(r);
    co_return json::requireObject(r.declaredJson());
}

QCoro::Task<Json> getClientConnectedSources(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/client/datasources/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 200)
        co_return json::requireObject(r.declaredJson());
    // Statuses below 500 take the standard path; only 5xx answers fall through to the
    // server_message text below.
    if (r.status < 500)
        raiseStandard(r);
    // The service's own explanation, unprefixed, when it sent a readable one.
    raise(refusalText(r, "server_message").value_or(kInternalServerError));
}

} // namespace wembra_ai_handler
