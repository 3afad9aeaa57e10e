/*
 * Keeps per-account dashboards in memory for the fake service. One Dashboards object, shared by
 * every route through a shared_ptr, maps an account's name to its graphs in display order. Pinning
 * parses the form's graph_data, turns each chart it holds into a graph with a fresh id and appends
 * them. Fetch returns the caller's graphs, reorder rewrites their order and delete drops one by
 * id. Each route first needs a signed-in account, else 401.
 */
#include "local_service/demo_dashboard.h"

#include "core/app_error.h"
#include "core/json.h"
#include "local_service/demo_accounts.h"
#include "support/fake_service.h"

#include <QHash>

#include <memory>

namespace {

struct Dashboards {
    QHash<QString, QList<Json>> graphsOf; // by account name, in dashboard order
    // Shared by all accounts, so ids are unique across the run: g1, g2 and so on, whoever pins.
    int lastId = 0;
};

ScriptedResponse notSignedIn() {
    return ScriptedResponse::json(401,
                                  R"({"detail":"Authentication credentials were not provided."})");
}

// The charts of one pinned chart event: its "tile", then those of "tiles" (or "charts").
QList<Json> chartsOf(const Json& event) {
    QList<Json> charts;
    if (const auto tile = event.find("tile"); tile != event.end() && tile->is_object())
        charts.append(*tile);
    auto list = event.find("tiles");
    if (list == event.end())
        list = event.find("charts");
    if (list != event.end() && list->is_array()) {
        for (const Json& chart : *list) {
            if (chart.is_object())
                charts.append(chart);
        }
    }
    return charts;
}

std::optional<Json> bodyOf(const RecordedRequest& request) {
    try {
        // Returns nothing when parsing or requireObject throws AppError, as for a body that is not
        // a JSON object.
        return json::requireObject(json::parse(QString::fromUtf8(request.body)));
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

void addDemoDashboardRoutes(FakeService& service, const Clock& clock) {
    auto state = std::make_shared<Dashboards>();

    service.on("POST", QStringLiteral("/api/v1/dashboards/add-graph-to-dashboard/"),
               [state, &clock](const RecordedRequest& request) {
                   const auto account = accountOf(request, clock);
                   if (!account)
                       return notSignedIn();
                   const QString data = request.formFields().value(QStringLiteral("graph_data"));
                   QList<Json> charts;
                   // A graph_data that does not parse to an object leaves charts empty and falls
                   // through to the 428.
                   try {
                       charts = chartsOf(json::requireObject(json::parse(data)));
                   } catch (const AppError&) {
                   }
                   if (charts.isEmpty())
                       return ScriptedResponse::json(
                           428, R"({"server_message":"Missing required parameters."})");
                   // Every chart becomes its own graph: an event with a tile and two tiles adds
                   // three.
                   for (const Json& chart : std::as_const(charts)) {
                       Json graph = Json::object();
                       // Built in one go: "g" + std::to_string(...) trips GCC 12's
                       // -Wrestrict false positive at -O3.
                       graph["id"] = json::toStd(QStringLiteral("g%1").arg(++state->lastId));
                       graph["tile"] = chart;
                       // Chart metadata is copied only when it is an object, so the graph always
                       // has an object there.
                       graph["metadata"] =
                           chart.contains("metadata") && chart["metadata"].is_object()
                               ? chart["metadata"]
                               : Json::object();
                       state->graphsOf[account->username].append(std::move(graph));
                   }
                   return ScriptedResponse::json(
                       201, R"({"server_message":"The graph has been added to your dashboard."})");
               });

    service.on("GET", QStringLiteral("/api/v1/dashboards/dashboard/fetch/"),
               [state, &clock](const RecordedRequest& request) {
                   const auto account = accountOf(request, clock);
                   if (!account)
                       return notSignedIn();
                   Json answer = Json::object();
                   answer["dashboard"] = {{"owner", json::toStd(account->username)}};
                   answer["graphs"] = Json::array();
                   // value() gives an empty list for an account with no graphs, without adding an
                   // entry.
                   for (const Json& graph : state->graphsOf.value(account->username))
                       answer["graphs"].push_back(graph);
                   return ScriptedResponse::json(200, QByteArray::fromStdString(answer.dump()));
               });

    service.on(
        "POST", QStringLiteral("/api/v1/dashboards/dashboard/refresh/"),
        [&clock](const RecordedRequest& request) {
            // Nothing in the state changes; the reply is fixed.
            if (!accountOf(request, clock))
                return notSignedIn();
            return ScriptedResponse::json(
                200,
                R"({"server_message":"Your dashboard has been refreshed with the latest data."})");
        });

    service.on(
        "PUT", QStringLiteral("/api/v1/dashboards/dashboard/reorder-graphs/"),
        [state, &clock](const RecordedRequest& request) {
            const auto account = accountOf(request, clock);
            if (!account)
                return notSignedIn();
            const auto body = bodyOf(request);
            // A body that isn't an object or lacks an array graph_order gets 428 and no change.
            if (!body || !body->contains("graph_order") || !(*body)["graph_order"].is_array())
                return ScriptedResponse::json(428, "{}");
            // Graphs named in the order take their positions; the others keep theirs after.
            QList<Json>& graphs = state->graphsOf[account->username];
            QList<std::pair<long long, Json>> placed;
            QList<Json> rest;
            for (const Json& graph : std::as_const(graphs)) {
                std::optional<long long> position;
                // Ids are compared as JSON values, so a numeric 1 never matches "g1"; if a graph
                // is listed twice, the last entry with an integer position wins.
                for (const Json& entry : (*body)["graph_order"]) {
                    if (entry.is_object() && entry.value("graph_id", Json()) == graph["id"] &&
                        entry.value("position", Json()).is_number_integer())
                        position = entry["position"].get<long long>();
                }
                if (position)
                    placed.append(std::pair<long long, Json>(*position, graph));
                else
                    rest.append(graph);
            }
            // Positions are ranks, not indices, and stable_sort keeps ties in stored order: g1,
            // g2, g3 with g3 at 0 and g1 at 5 become g3, g1, g2.
            std::stable_sort(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            graphs.clear();
            for (const auto& [position, graph] : std::as_const(placed))
                graphs.append(graph);
            graphs.append(rest);
            return ScriptedResponse::json(
                200, R"({"server_message":"Dashboard graphs reordered successfully."})");
        });

    service.on(
        "DELETE", QStringLiteral("/api/v1/dashboards/dashboard/delete-graph/"),
        [state, &clock](const RecordedRequest& request) {
            const auto account = accountOf(request, clock);
            if (!account)
                return notSignedIn();
            const auto body = bodyOf(request);
            if (!body || !body->contains("graph_id"))
                return ScriptedResponse::json(428, "{}");
            QList<Json>& graphs = state->graphsOf[account->username];
            for (qsizetype i = 0; i < graphs.size(); ++i) {
                // Only the first graph with a matching id is removed; with none, the route answers
                // 404.
                if (graphs[i]["id"] == (*body)["graph_id"]) {
                    graphs.removeAt(i);
                    return ScriptedResponse::json(
                        200,
                        R"({"server_message":"Graph successfully deleted from your dashboard."})");
                }
            }
            return ScriptedResponse::json(404, "{}");
        });
}
