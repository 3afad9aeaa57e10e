/*
 * Calls the data-source endpoints and checks the shape of each reply before returning it. Most
 * routines treat any status but 200 as a failure raised by raiseStandard. The list fetches turn
 * 404 into an empty list, and the tenant removals hand the whole response to redirectResult.
 * Requests made with a tenant uuid use the application token; the rest use the user's bearer
 * token.
 */
#include "core/wembra_ai_handler/datasources.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"
#include "core/wembra_ai_handler/list_members.h"

#include <QUrl>

namespace wembra_ai_handler {

using namespace api_failure;

QCoro::Task<std::optional<QString>> getDatasourceAuthUrl(QString tenantUuid, QString keyword) {
    // The keyword is one of the handlers' fixed keys; encoding keeps the path a single segment.
    const QString path = QStringLiteral("/api/v1/core/%1/auth-url/")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(keyword)));
    const auto request = makeRequest("POST", path, HeaderSet::ApplicationToken, {},
                                     FormFields{{"tenant_uuid", tenantUuid}});
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
    co_return json::optionalText(r.declaredJson(), "auth_url");
}

QCoro::Task<> disconnectDataSource(QString token, QString keyword) {
    const auto request =
        makeRequest("DELETE", "/api/v1/core/datasource/disconnect-connection/", HeaderSet::Bearer,
                    token, FormFields{{"datasource_keyword", keyword}});
    const ApiResponse r = co_await performRequest(request);
    // Only 200 counts as success here, unlike routines elsewhere that accept any 2xx.
    if (r.status != 200)
        raiseStandard(r);
}

QCoro::Task<Json> fetchQBTenant(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/quickbooks/companies/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    // A 404 is read as having no companies and gives an empty list; this is checked before the
    // general status test.
    if (r.status == 404)
        co_return Json::array();
    if (r.status != 200)
        raiseStandard(r);
    // The reply must be an object whose "companies" member is a list of objects.
    co_return json::requireListOfObjects(json::requireMember(r.declaredJson(), "companies"));
}

QCoro::Task<Json> fetchXeroTenant(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/xero/organisations/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 404)
        co_return Json::array();
    if (r.status != 200)
        raiseStandard(r);
    // The same shape rule as for QuickBooks, under "organisations".
    co_return json::requireListOfObjects(json::requireMember(r.declaredJson(), "organisations"));
}

QCoro::Task<std::optional<Json>> removeQBTenant(QString token, QString realmId) {
    const auto request = makeRequest("POST", "/api/v1/core/quickbooks/company/", HeaderSet::Bearer,
                                     token, FormFields{{"realm_id", realmId}});
    const ApiResponse r = co_await performRequest(request);
    // All status handling for this route is left to redirectResult.
    co_return redirectResult(r);
}

QCoro::Task<std::optional<Json>> removeXeroTenant(QString token, QString tenantId) {
    const auto request = makeRequest("POST", "/api/v1/core/xero/organisation/", HeaderSet::Bearer,
                                     token, FormFields{{"tenant_id", tenantId}});
    const ApiResponse r = co_await performRequest(request);
    co_return redirectResult(r);
}

QCoro::Task<std::optional<Json>> getAllGoogleDriveFiles(QString tenantUuid) {
    const auto request =
        makeRequest("GET", "/api/v1/core/google-drive/selected-files/", HeaderSet::ApplicationToken,
                    {}, {}, QueryItems{{"tenant_uuid", tenantUuid}});
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 404)
        co_return Json::array();
    if (r.status != 200)
        raiseStandard(r);
    const Json body = r.declaredJson();
    // A missing and a null "files" both give nothing, while a present member must be a list of
    // objects, so nothing and an empty list mean different things to the caller.
    const auto it = json::requireObject(body).find("files");
    if (it == body.end() || it->is_null())
        co_return std::nullopt;
    co_return json::requireListOfObjects(*it);
}

QCoro::Task<Json> getActiveSharepointSites(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/sharepoint/connected-sites/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
    const Json sites = json::requireListOfObjects(r.declaredJson());
    // Every value of every site object must be a string; a number or a null in any member rejects
    // the whole list with a DataError naming that member.
    for (const Json& site : sites) {
        for (const auto& [name, value] : site.items()) {
            if (!value.is_string())
                throw DataError(QStringLiteral("TypeError: site member \"%1\" must be a text")
                                    .arg(json::toQString(name)));
        }
    }
    co_return sites;
}

QCoro::Task<Json> getAllSharepointSites(QString token) {
    const auto request = makeRequest("GET", "/api/v1/core/sharepoint/get-available-sites/",
                                     HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
    // A missing or null "available_sites" gives an empty list instead of a failure.
    co_return listMemberOrEmpty(r.declaredJson(), "available_sites");
}

QCoro::Task<> addSharepointSiteToTenant(QString token, QString siteId, bool remove) {
    // One route serves both actions: DELETE removes the site and POST adds it, with the same
    // site_id form.
    const auto request = makeRequest(remove ? "DELETE" : "POST", "/api/v1/core/sharepoint/site/",
                                     HeaderSet::Bearer, token, FormFields{{"site_id", siteId}});
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
}

} // namespace wembra_ai_handler
