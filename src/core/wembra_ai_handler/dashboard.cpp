/*
 * Calls the dashboard endpoints and turns each reply into a result or a status-prefixed failure
 * text. Every routine checks its success status first, then 500 and above (kInternalServerError),
 * then 404, then any status of its own, and finally falls back to dashboardFailureMessage.
 * Successful changes return confirmation, which prefers the service's "server_message" over the
 * routine's fixed text.
 */
#include "core/wembra_ai_handler/dashboard.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

// The shared 404 text of the fetch, refresh, reorder and add routines; delete uses its own.
const QString kProfileNotFound = QStringLiteral("404:Profile cannot be found.");

QString dashboardFailureMessage(const ApiResponse& r) {
    QString explanation;
    try {
        const Json body = json::requireObject(r.utf8Json());
        // The nested value_or gives "server_message" first, then "detail", then the fixed text;
        // for example a 400 body {"detail":"bad"} gives "400:bad".
        explanation = json::memberTextForm(body, "server_message")
                          .value_or(json::memberTextForm(body, "detail")
                                        .value_or(QStringLiteral("Request failed")));
    } catch (const AppError&) {
        // Not readable as a JSON object: the body itself is the best explanation there is.
        try {
            explanation = r.declaredText();
        } catch (const AppError&) {
            // The last resort when even the declared text cannot be read: the raw bytes taken as
            // Latin-1, a conversion that cannot fail.
            explanation = QString::fromLatin1(r.body);
        }
    }
    // The status and the explanation are joined by one colon with no space, the same form as the
    // fixed failure texts in this file.
    return QString::number(r.status).append(u':').append(explanation);
}

// The success text: the service's own message when it sent one, else the routine's.
QString confirmation(const ApiResponse& r, const QString& fallback) {
    // requireObject is not guarded here, unlike on the failure path, so an unreadable success body
    // makes the successful call fail.
    return json::memberTextForm(json::requireObject(r.utf8Json()), "server_message")
        .value_or(fallback);
}

} // namespace

QCoro::Task<Json> fetchDashboard(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/dashboards/dashboard/fetch/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    // Only 200 is success; other 2xx and 3xx statuses fall through to dashboardFailureMessage.
    if (r.status == 200)
        co_return json::requireObject(r.utf8Json());
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status == 404)
        raise(kProfileNotFound);
    raise(dashboardFailureMessage(r));
}

QCoro::Task<QString> refreshDashboard(QString token) {
    const auto request =
        makeRequest("POST", "/api/v1/dashboards/dashboard/refresh/", HeaderSet::Bearer, token);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 200)
        co_return confirmation(
            r, QStringLiteral(
                   "Your dashboard has been successfully refreshed with the latest known data."));
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status == 404)
        raise(kProfileNotFound);
    raise(dashboardFailureMessage(r));
}

QCoro::Task<QString> reorderDashboardGraphs(QString token, Json graphOrder) {
    Json body = Json::object();
    // The list is sent unchanged under "graph_order" as a JSON body.
    body["graph_order"] = std::move(graphOrder);
    const auto request = makeRequest("PUT", "/api/v1/dashboards/dashboard/reorder-graphs/",
                                     HeaderSet::BearerJsonOnly, token, body);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 200)
        co_return confirmation(r, QStringLiteral("Dashboard graphs reordered successfully."));
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status == 404)
        raise(kProfileNotFound);
    // A 428 gets a fixed text rather than the body's message.
    if (r.status == 428)
        raise(QStringLiteral("428:graph_order parameter missing from request body."));
    raise(dashboardFailureMessage(r));
}

QCoro::Task<QString> deleteGraphFromDashboard(QString token, QString graphId) {
    Json body = Json::object();
    body["graph_id"] = json::toStd(graphId);
    const auto request = makeRequest("DELETE", "/api/v1/dashboards/dashboard/delete-graph/",
                                     HeaderSet::BearerJson, token, body);
    const ApiResponse r = co_await performRequest(request);
    if (r.status == 200)
        co_return confirmation(r,
                               QStringLiteral("Graph successfully deleted from your dashboard."));
    if (r.status >= 500)
        raise(kInternalServerError);
    // Here 404 refers to the graph, not the profile, so it has its own text.
    if (r.status == 404)
        raise(QStringLiteral("404:Graph not found or does not belong to your dashboard."));
    if (r.status == 428)
        raise(QStringLiteral("428:Missing graph_id parameter."));
    raise(dashboardFailureMessage(r));
}

QCoro::Task<QString> addGraphToDashboard(QString token, QString graphData) {
    const auto request =
        makeRequest("POST", "/api/v1/dashboards/add-graph-to-dashboard/", HeaderSet::Bearer, token,
                    FormFields{{"graph_data", graphData}});
    const ApiResponse r = co_await performRequest(request);
    // Adding a graph succeeds only with 201, not 200.
    if (r.status == 201)
        co_return confirmation(
            r, QStringLiteral("Success! The graph has been added to your dashboard."));
    if (r.status >= 500)
        raise(kInternalServerError);
    if (r.status == 404)
        raise(kProfileNotFound);
    if (r.status == 428) {
        std::optional<QString> message;
        try {
            // The 428 body may name the missing parameter; when it is unreadable or has no text
            // message, the fixed text below is used instead.
            message = json::memberTextForm(json::requireObject(r.utf8Json()), "server_message");
        } catch (const AppError&) {
        }
        raise(QStringLiteral("428:") +
              message.value_or(QStringLiteral("Missing required parameters.")));
    }
    raise(dashboardFailureMessage(r));
}

} // namespace wembra_ai_handler
