/*
 * Calls the tenant membership endpoints: listing users and clients, adding, editing and removing
 * them, inviting clients one at a time or by uploaded file, and changing which foreign tenancies a
 * client may use. The plain changes build a request and pass it to expectSuccess, which treats any
 * status under 300 as success. The list fetches require a 2xx status and then read the body. JSON
 * bodies come from invitation and tenancyChange, and the bulk invitation checks the local file
 * first and words its own failure.
 */
#include "core/wembra_ai_handler/members.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/client_list_reader.h"
#include "core/http_transport.h"

#include <QFileInfo>

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

// The plain routines of this module: any status below 300 is success.
QCoro::Task<> expectSuccess(ApiRequest request) {
    const ApiResponse r = co_await performRequest(request);
    // Unlike objectFrom, this does not reject statuses below 200.
    if (r.status >= 300)
        raiseStandard(r);
}

QCoro::Task<Json> objectFrom(QString path, QString token) {
    const auto request = makeRequest("GET", std::move(path), HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    // Both bounds are checked, so 1xx and 3xx replies fail through raiseStandard.
    if (r.status < 200 || r.status >= 300)
        raiseStandard(r);
    // The declared body must be a JSON object; getAllTenantUsers returns it unchanged.
    co_return json::requireObject(r.declaredJson());
}

Json invitation(const QString& firstName, const QString& lastName, const QString& email,
                const QList<Tenancy>& tenancies, bool grantAll) {
    Json sent = Json::array();
    // Each tenancy becomes an object with only its source keyword and foreign tenant id; an empty
    // list is still sent, as "tenancies": [].
    for (const Tenancy& t : tenancies)
        sent.push_back({{"datasource_keyword", json::toStd(t.datasourceKeyword)},
                        {"foreign_tenant_id", json::toStd(t.foreignTenantId)}});
    return {{"first_name", json::toStd(firstName)},
            {"last_name", json::toStd(lastName)},
            {"email", json::toStd(email)},
            {"tenancies", sent},
            {"grant_all_permissions", grantAll}};
}

// Shared by assign and unassign, so both name the client, the source and the foreign tenant under
// the same keys; assign adds grant_all_permissions afterwards.
Json tenancyChange(qint64 clientId, const QString& keyword, const QString& tenantId) {
    return {{"client_profile_id", clientId},
            {"datasource_keyword", json::toStd(keyword)},
            {"foreign_tenant_id", json::toStd(tenantId)}};
}

// The bulk invitation's failure: the server's message when the body says one, otherwise the
// whole body, since the service answers format errors of the upload in plain text.
QString bulkFailure(const ApiResponse& r) {
    // Server errors get the fixed internal-error text, and their body is never shown.
    if (r.status >= 500)
        return kInternalServerError;
    try {
        // A body that cannot be read as declared JSON throws DataError, which is swallowed so that
        // the plain-text fallback below still runs.
        const Json body = r.declaredJson();
        if (body.is_object()) {
            const auto it = body.find("server_message");
            // A server_message that is not a string is ignored, and the whole body text is used
            // instead.
            if (it != body.end() && it->is_string())
                return QString::number(r.status) + u':' + json::textForm(*it);
        }
    } catch (const DataError&) {
    }
    // For example, a 400 answered with the text "Bad column" gives "400:Bad column".
    return QString::number(r.status) + u':' + r.declaredText();
}

} // namespace

QCoro::Task<Json> getAllTenantUsers(QString token) {
    co_return co_await objectFrom("/api/v1/core/tenant/users/all/", token);
}

QCoro::Task<QList<Client>> getAllTenantClients(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/tenant/clients/all/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status < 200 || r.status >= 300)
        raiseStandard(r);
    // The body is handed to readClients as text rather than as parsed JSON.
    co_return readClients(r.declaredText());
}

QCoro::Task<> addUserToTenant(QString token, QString firstName, QString lastName, QString email) {
    // "mode" is fixed; the service decides what it means.
    const auto request =
        makeRequest("POST", "/api/v1/core/tenant/users/add/one/", HeaderSet::Bearer, token,
                    FormFields{{"first_name", firstName},
                               {"last_name", lastName},
                               {"email", email},
                               {"mode", QStringLiteral("test")}});
    co_await expectSuccess(request);
}

QCoro::Task<> updateUserInTenant(QString token, QString profileId, QString firstName,
                                 QString lastName) {
    const auto request = makeRequest(
        "PATCH", "/api/v1/core/tenant/users/actions/", HeaderSet::Bearer, token,
        FormFields{
            {"user_profile_id", profileId}, {"first_name", firstName}, {"last_name", lastName}});
    co_await expectSuccess(request);
}

QCoro::Task<> removeUserFromTenant(QString token, QString profileId) {
    const auto request =
        makeRequest("DELETE", "/api/v1/core/tenant/users/actions/", HeaderSet::Bearer, token,
                    FormFields{{"user_profile_id", profileId}});
    co_await expectSuccess(request);
}

QCoro::Task<> removeClientFromTenant(QString token, QString profileId) {
    const auto request =
        makeRequest("DELETE", "/api/v1/core/tenant/clients/remove/", HeaderSet::Bearer, token,
                    FormFields{{"user_profile_id", profileId}});
    co_await expectSuccess(request);
}

QCoro::Task<> inviteClientUsers(QString token, QString firstName, QString lastName, QString email,
                                QList<Tenancy> tenancies, bool grantAll) {
    const auto request =
        makeRequest("POST", "/api/v1/core/tenant/clients/invite/", HeaderSet::BearerJson, token,
                    invitation(firstName, lastName, email, tenancies, grantAll));
    co_await expectSuccess(request);
}

QCoro::Task<> reInviteClientUsers(QString token, QString firstName, QString lastName, QString email,
                                  QList<Tenancy> tenancies, bool grantAll) {
    // This sends exactly the same request as inviteClientUsers, to the same route.
    const auto request =
        makeRequest("POST", "/api/v1/core/tenant/clients/invite/", HeaderSet::BearerJson, token,
                    invitation(firstName, lastName, email, tenancies, grantAll));
    co_await expectSuccess(request);
}

QCoro::Task<> inviteClientUsersBulk(QString token, QString filePath) {
    const QFileInfo file(filePath);
    // The file is checked before any request is built, so a missing or unreadable path fails
    // without contacting the service; a directory path, for example, fails isFile.
    if (!file.isFile() || !file.isReadable())
        throw DataError(
            QStringLiteral("FileSystemException: Not a readable file, path = '%1'").arg(filePath));
    const auto request = makeRequest("POST", "/api/v1/core/tenant/clients/bulk-invite/",
                                     HeaderSet::Bearer, token, MultipartFile{filePath});
    const ApiResponse r = co_await performRequest(request);
    if (r.status >= 300)
        raise(bulkFailure(r));
}

QCoro::Task<> assignAdditionalTenantsToClients(QString token, qint64 clientId, QString keyword,
                                               QString tenantId, bool grantAll) {
    Json body = tenancyChange(clientId, keyword, tenantId);
    // The flag is added after tenancyChange, so unassigning sends no permission flag.
    body["grant_all_permissions"] = grantAll;
    const auto request = makeRequest("POST", "/api/v1/core/tenant/clients/assign-tenancy/",
                                     HeaderSet::BearerJson, token, std::move(body));
    co_await expectSuccess(request);
}

QCoro::Task<> removeTenantsFromClients(QString token, qint64 clientId, QString keyword,
                                       QString tenantId) {
    const auto request =
        makeRequest("POST", "/api/v1/core/tenant/clients/unassign-tenancy/", HeaderSet::BearerJson,
                    token, tenancyChange(clientId, keyword, tenantId));
    co_await expectSuccess(request);
}

} // namespace wembra_ai_handler
