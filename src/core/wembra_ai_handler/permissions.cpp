/*
 * Wraps the service's data-source permission endpoints. Each routine builds one request with
 * makeRequest, awaits performRequest, and turns the status into either a result or a raised
 * failure. Grant and revoke share the same path constant and send the same three form fields. On
 * 404, the two read routines return an empty answer of the usual shape instead of raising. Grant
 * leaves status handling to redirectResult, while revoke accepts only 200.
 */
#include "core/wembra_ai_handler/permissions.h"

#include "core/api_failure.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

constexpr auto kPermissionsPath = "/api/v1/account/profile/permissions/datasource/";

// Grant and revoke both build their body here, so the two always send the same keyword, profile
// and permission triple.
FormFields permissionFields(const QString& keyword, const QString& profileId,
                            const QString& permission) {
    return {{"datasource_keyword", keyword},
            {"user_profile_id", profileId},
            {"permission", permission}};
}

} // namespace

QCoro::Task<Json> getAllPermissions(QString token, QString keyword) {
    const auto request =
        makeRequest("GET", "/api/v1/core/lead/datasource/available-permissions/", HeaderSet::Bearer,
                    token, {}, QueryItems{{"datasource_keyword", keyword}});
    const ApiResponse r = co_await performRequest(request);
    // A 404 here means the source offers no permissions, so the caller gets an empty array instead
    // of a failure.
    if (r.status == 404)
        co_return Json::array();
    if (r.status != 200)
        raiseStandard(r);
    co_return json::requireListOfObjects(r.declaredJson());
}

QCoro::Task<Json> fetchPermissions(QString token, QString profileId, QString keyword) {
    const auto request =
        makeRequest("GET", kPermissionsPath, HeaderSet::Bearer, token, {},
                    QueryItems{{"user_profile_id", profileId}, {"datasource_keyword", keyword}});
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 404) {
        // The fallback mirrors a real answer so callers read one layout: for keyword k the result
        // is {"permissions":{"k":[]}}.
        Json granted = Json::object();
        granted[json::toStd(keyword)] = Json::array();
        co_return Json{{"permissions", granted}};
    }
    if (r.status != 200)
        raiseStandard(r);
    co_return json::requireObject(r.declaredJson());
}

QCoro::Task<std::optional<Json>> addPermission(QString token, QString keyword, QString profileId,
                                               QString permission) {
    const auto request = makeRequest("POST", kPermissionsPath, HeaderSet::Bearer, token,
                                     permissionFields(keyword, profileId, permission));
    const ApiResponse r = co_await performRequest(request);
    // redirectResult alone decides which statuses count as success and whether an object comes
    // back.
    co_return redirectResult(r);
}

QCoro::Task<> removePermission(QString token, QString keyword, QString profileId,
                               QString permission) {
    const auto request = makeRequest("DELETE", kPermissionsPath, HeaderSet::Bearer, token,
                                     permissionFields(keyword, profileId, permission));
    const ApiResponse r = co_await performRequest(request);
    // Only 200 counts as success; any other status is raised through raiseStandard with ": " as
    // its extra text.
    if (r.status != 200)
        raiseStandard(r, u": ");
}

} // namespace wembra_ai_handler
