/*
 * Browses SharePoint sites, drives, folders and search results, and manages the service's
 * SharePoint file cache. The three browse routines that send form fields go through
 * browseForObject. That helper and browseSharepointSites share raiseBrowseFailure, which tests
 * statuses in a fixed order and can use a routine-specific 428 text. The cache routines each map
 * their own statuses; addFilesToSharepointCache returns a 400 answer instead of raising it. Most
 * answers are decoded with utf8Json; the cache-status answer is decoded with declaredJson.
 */
#include "core/wembra_ai_handler/sharepoint.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"
#include "core/wembra_ai_handler/list_members.h"

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

// This text is shared by every routine that reports 401 with a fixed message instead of the
// service's.
const QString kUnauthorized = QStringLiteral("401:Unauthorized");

// The browse routines' failures, tested in the order 400, 401, 428, the rest.
[[noreturn]] void raiseBrowseFailure(const ApiResponse& r, const QString& missingParameter) {
    // A 400 carries the service's server_message when it is readable, otherwise a fixed text
    // saying SharePoint is not connected.
    if (r.status == 400) {
        const auto message = refusalText(r, "server_message");
        raise(QStringLiteral("400:") +
              message.value_or(QStringLiteral("SharePoint not connected.")));
    }
    if (r.status == 401)
        raise(kUnauthorized);
    // An empty missingParameter, as the sites listing passes, sends a 428 on to raiseStandard like
    // any other status.
    if (r.status == 428 && !missingParameter.isEmpty())
        raise(missingParameter);
    raiseStandard(r);
}

QCoro::Task<Json> browseForObject(ApiRequest request, QString missingParameter) {
    // Any non-200 status goes through raiseBrowseFailure; a 200 must decode to a JSON object.
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseBrowseFailure(r, missingParameter);
    co_return json::requireObject(r.utf8Json());
}

} // namespace

QCoro::Task<Json> browseSharepointSites(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/sharepoint/browse/sites/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseBrowseFailure(r, {});
    // Success returns the "sites" member as read by listMemberOrEmpty, not the whole answer
    // object.
    co_return listMemberOrEmpty(r.utf8Json(), "sites");
}

QCoro::Task<Json> browseSharepointDrives(QString token, QString siteId) {
    const auto request = makeRequest("POST", "/api/v1/core/sharepoint/browse/drives/",
                                     HeaderSet::Bearer, token, FormFields{{"site_id", siteId}});
    co_return co_await browseForObject(request,
                                       QStringLiteral("428:Missing required parameter site_id."));
}

QCoro::Task<Json> browseSharepointFolder(QString token, QString driveId,
                                         std::optional<QString> itemId) {
    FormFields fields{{"drive_id", driveId}};
    // item_id is added only when given; otherwise the field is left out rather than sent empty.
    if (itemId)
        fields.emplace_back(QStringLiteral("item_id"), *itemId);
    const auto request = makeRequest("POST", "/api/v1/core/sharepoint/browse/folder/",
                                     HeaderSet::Bearer, token, fields);
    co_return co_await browseForObject(request,
                                       QStringLiteral("428:Missing required parameter drive_id."));
}

QCoro::Task<Json> searchSharepointDrive(QString token, QString driveId, QString query) {
    const auto request =
        makeRequest("POST", "/api/v1/core/sharepoint/browse/search/", HeaderSet::Bearer, token,
                    FormFields{{"drive_id", driveId}, {"query", query}});
    co_return co_await browseForObject(request, QStringLiteral("428:Missing required parameters."));
}

QCoro::Task<Json> getSharepointCachedFiles(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/sharepoint/cached-files/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 401)
        raise(kUnauthorized);
    if (r.status != 200)
        raiseStandard(r);
    co_return listMemberOrEmpty(r.utf8Json(), "cached_files");
}

QCoro::Task<QString> checkSharepointCacheStatus(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/core/sharepoint/cache-status/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    // A 404 is reported as the text "FAILED" instead of being raised.
    if (r.status == 404)
        co_return QStringLiteral("FAILED");
    // Every other failing status raises the generic internal-server-error text; the service's own
    // message is not used.
    if (r.status != 200)
        raise(kInternalServerError);
    co_return json::requireText(r.declaredJson(), "status");
}

QCoro::Task<QString> deleteSharepointCachedFile(QString token, QString fileId) {
    const auto request = makeRequest("POST", "/api/v1/core/sharepoint/delete-cached-file/",
                                     HeaderSet::Bearer, token, FormFields{{"file_id", fileId}});
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 401)
        raise(kUnauthorized);
    if (r.status == 404)
        raise(QStringLiteral("404:File not found in cache."));
    if (r.status == 428)
        raise(QStringLiteral("428:Missing required parameter file_id."));
    if (r.status != 200)
        raiseStandard(r);
    // Returns the service's server_message when it has a text form, else a fixed confirmation.
    co_return json::memberTextForm(r.utf8Json(), "server_message")
        .value_or(QStringLiteral("File removed from cache."));
}

QCoro::Task<Json> addFilesToSharepointCache(QString token, Json files) {
    Json body = Json::object();
    body["files"] = std::move(files);
    const auto request = makeRequest("POST", "/api/v1/core/sharepoint/add-to-cached-files/",
                                     HeaderSet::BearerJson, token, body);
    const ApiResponse r = co_await performRequest(request);
    // A 400 answer is returned like a 200 and must still be a JSON object. "code" records which
    // status it was, for example {"error":...} becomes {"error":...,"code":400}.
    if (r.status == 200 || r.status == 400) {
        Json answer = json::requireObject(r.utf8Json());
        answer["code"] = r.status;
        co_return answer;
    }
    if (r.status == 401)
        raise(kUnauthorized);
    if (r.status == 428)
        raise(QStringLiteral("428:Missing required parameter files."));
    raiseStandard(r);
}

QCoro::Task<> startSharepointCache(QString token) {
    const auto request =
        makeRequest("POST", "/api/v1/core/sharepoint/start-cache/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    // Only 200 counts as success; there is no result to return.
    if (r.status != 200)
        raiseStandard(r);
}

QCoro::Task<> setEmailToSharepointCache(QString token, QString email, QString profileId) {
    const auto request =
        makeRequest("POST", "/api/v1/core/sharepoint/set-email/", HeaderSet::Bearer, token,
                    FormFields{{"email", email}, {"profile_id", profileId}});
    const ApiResponse r = co_await performRequest(request);
    // Only 200 counts as success; any other status is raised through raiseStandard.
    if (r.status != 200)
        raiseStandard(r);
}

} // namespace wembra_ai_handler
