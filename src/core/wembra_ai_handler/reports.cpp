/*
 * Calls the scheduled-report endpoints. Two local helpers set the status policy: optionalObject
 * turns 404 into nothing and anything else but 200 into a failure, while requiredObject accepts
 * only 200; both demand that the body decode to a JSON object. Edits and deletions address
 * /config/<id>/, and configPath checks the id with reportIdOf, so a malformed id raises DataError
 * before any request is built. fetchDynamicFilterOptions vets the service-supplied path with
 * isServicePath before the bearer token is attached.
 */
#include "core/wembra_ai_handler/reports.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

constexpr auto kConfigPath = "/api/v1/account/reports/config/";

// The routines whose 404 means "none yet".
QCoro::Task<std::optional<Json>> optionalObject(ApiRequest request) {
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 404)
        co_return std::nullopt;
    if (r.status != 200)
        raiseStandard(r);
    co_return json::requireObject(r.declaredJson());
}

QCoro::Task<Json> requiredObject(ApiRequest request) {
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
    co_return json::requireObject(r.declaredJson());
}

// For example, report id 42 gives "/api/v1/account/reports/config/42/". A non-integer id raises
// here, through reportIdOf.
QString configPath(const Json& reportId) {
    return QString::fromLatin1(kConfigPath) + QString::number(reportIdOf(reportId)) + u'/';
}

} // namespace

QCoro::Task<std::optional<Json>> getMyReports(QString token) {
    co_return co_await optionalObject(
        makeRequest("GET", "/api/v1/account/reports/my-reports/", HeaderSet::Bearer, token));
}

QCoro::Task<std::optional<Json>> getAvailableTools(QString token) {
    co_return co_await optionalObject(
        makeRequest("GET", "/api/v1/account/reports/available-tools/", HeaderSet::Bearer, token));
}

QCoro::Task<std::optional<Json>> getAvailableJiraBoards(QString token) {
    co_return co_await optionalObject(makeRequest(
        "GET", "/api/v1/account/reports/atlassian/boards-and-sprints/", HeaderSet::Bearer, token));
}

bool isServicePath(const QString& endpoint) {
    // A path such as "/options/x" passes. "//other.host/x" fails because a leading "//" names
    // another host. "@" and "\" are refused as well because address parsers can read them as a
    // user part or as a slash.
    return endpoint.startsWith(u'/') && !endpoint.startsWith(QLatin1String("//")) &&
           !endpoint.contains(u'@') && !endpoint.contains(u'\\');
}

QCoro::Task<Json> fetchDynamicFilterOptions(QString endpoint, std::optional<QString> tenantId,
                                            QString token) {
    // The check runs before the request exists, so a refused endpoint never receives the token.
    if (!isServicePath(endpoint))
        throw DataError(QStringLiteral("Refused filter endpoint \"%1\"").arg(endpoint));
    QString path = endpoint;
    QueryItems query;
    if (tenantId) {
        // The service may name a path that already carries a query of its own.
        if (!path.contains(u'?'))
            query.emplace_back(QStringLiteral("tenant_id"), *tenantId);
        else
            path += (path.endsWith(u'?') ? QString() : QStringLiteral("&")) +
                    QStringLiteral("tenant_id=") +
                    QString::fromLatin1(encodeQueryComponent(*tenantId));
    }
    // When the tenant was appended to the path by hand, query is empty. For example, "/f?a=1" with
    // tenant T becomes "/f?a=1&tenant_id=" followed by T encoded, and a path ending in "?" gets no
    // extra "&".
    const auto request = makeRequest("GET", path, HeaderSet::Bearer, token, {}, query);
    const ApiResponse r = co_await performRequest(request);
    if (r.status != 200)
        raiseStandard(r);
    co_return json::requireObject(r.utf8Json());
}

QCoro::Task<std::optional<Json>> createNewReport(qint64 frequency, Json tools, QString token) {
    // "enabled" is always sent as true when a report is created.
    const Json body = {{"frequency", frequency}, {"enabled", true}, {"tools", std::move(tools)}};
    co_return co_await optionalObject(
        makeRequest("POST", kConfigPath, HeaderSet::BearerJson, token, body));
}

qint64 reportIdOf(const Json& id) {
    // Only an integral JSON number is accepted. A float such as 3.0 or the string "3" raises
    // DataError showing the dumped value.
    if (id.is_number_integer())
        return id.get<qint64>();
    throw DataError(QStringLiteral("TypeError: the report id %1 is not an integer")
                        .arg(json::toQString(id.dump())));
}

QCoro::Task<Json> editReport(Json reportId, QString token, QString dataSource, qint64 frequency,
                             std::optional<qint64> newFrequency, QString toolName,
                             Json updatedTool) {
    Json body = {{"frequency", frequency},
                 {"datasource", json::toStd(dataSource)},
                 {"tool_name", json::toStd(toolName)}};
    // "new_frequency" is left out entirely when none is given, instead of being sent as null.
    if (newFrequency)
        body["new_frequency"] = *newFrequency;
    body["updated_tool"] = std::move(updatedTool);
    const auto request =
        makeRequest("PUT", configPath(reportId), HeaderSet::BearerJson, token, body);
    co_return co_await requiredObject(request);
}

QCoro::Task<Json> deleteReportTool(Json reportId, QString token, QString dataSource,
                                   QString toolName) {
    const Json body = {{"datasource", json::toStd(dataSource)},
                       {"tool_name", json::toStd(toolName)}};
    // DELETE carries a JSON body naming the data source and the tool to drop from the report.
    const auto request =
        makeRequest("DELETE", configPath(reportId), HeaderSet::BearerJson, token, body);
    co_return co_await requiredObject(request);
}

QCoro::Task<Json> testReport(qint64 frequency, QString token) {
    const Json body = {{"frequency", frequency}};
    const auto request =
        makeRequest("POST", "/api/v1/account/reports/test/", HeaderSet::BearerJson, token, body);
    co_return co_await requiredObject(request);
}

} // namespace wembra_ai_handler
