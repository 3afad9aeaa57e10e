#pragma once

#include "core/dashboard_chart_tile.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>

// The order the service keeps after a swap: {"graph_id", "position"} for every tile with an id,
// positions counted among those tiles only.
Json dashboardOrder(const QList<DashboardChartTile>& tiles);

// Sends dashboard orders one at a time. An order given while one is on its way waits for it;
// only the newest waiting order is sent, so the service always ends with the last one. The queue
// outlives the page that fed it: the order saved must not depend on how soon the user leaves.
class DashboardOrderQueue {
public:
    void send(QString token, Json order);
    bool isSending() const { return m_state->sending; }

private:
    struct State {
        bool sending = false;
        std::optional<std::pair<QString, Json>> waiting;
    };
    // Failures are ignored: the local order stays as the user left it.
    static QCoro::Task<> drain(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
