/*
 * Turns the tile list into the service's order payload and sends such payloads through one drain
 * coroutine at a time. send overwrites the single waiting slot and starts drain only when none is
 * running. drain empties the slot, awaits the request and loops while a newer order arrived
 * meanwhile. The state sits behind a shared_ptr the coroutine holds, so it lives on after the
 * queue's owner is gone.
 */
#include "features/chat/dashboard/dashboard_order.h"

#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/dashboard.h"

Json dashboardOrder(const QList<DashboardChartTile>& tiles) {
    Json order = Json::array();
    int position = 0;
    for (const DashboardChartTile& tile : tiles) {
        // Tiles without an id are skipped and take no position: ids at list places 0, 2 and 3 get
        // positions 0, 1 and 2.
        if (!tile.id)
            continue;
        Json entry = Json::object();
        entry["graph_id"] = json::toStd(*tile.id);
        entry["position"] = position++;
        order.push_back(std::move(entry));
    }
    return order;
}

void DashboardOrderQueue::send(QString token, Json order) {
    // Replaces any order still waiting, so only the newest is ever sent next.
    m_state->waiting.emplace(std::move(token), std::move(order));
    if (!m_state->sending)
        startDetached(drain(m_state), "dashboard reorder");
}

QCoro::Task<> DashboardOrderQueue::drain(std::shared_ptr<State> state) {
    state->sending = true;
    while (state->waiting) {
        // The slot is emptied before the await, so a send during the request fills it again for
        // the next turn of the loop.
        auto [token, order] = std::move(*state->waiting);
        state->waiting.reset();
        try {
            co_await wembra_ai_handler::reorderDashboardGraphs(token, std::move(order));
        } catch (const AppError&) {
        }
    }
    state->sending = false;
}
