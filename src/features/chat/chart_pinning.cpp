#include "features/chat/chart_pinning.h"

#include "core/app_error.h"
#include "core/dashboard_chart_tile.h"
#include "core/json.h"
#include "core/wembra_ai_handler/dashboard.h"

#include <exception>

namespace chart_pinning {

QCoro::Task<> addToDashboard(std::optional<QString> token, QStringList events,
                             ShowNotice showNotice) {
    if (!token) {
        showNotice(QStringLiteral("You are not authenticated. Please log in again."),
                   QStringLiteral("Not Authenticated"));
        co_return;
    }
    for (const QString& event : events) {
        QString reply;
        try {
            reply = co_await wembra_ai_handler::addGraphToDashboard(*token, event);
        } catch (const std::exception&) {
            showNotice(QStringLiteral("Failed to add graph to dashboard. Please try again or "
                                      "contact your administrator."),
                       QStringLiteral("Add Graph Failed"));
            co_return;
        }
        showNotice(reply, QStringLiteral("Graph Added"));
    }
}

namespace {

// How many charts the event text carried; an event that cannot be read carried none (the
// conversation would not have kept its charts either).
int chartsIn(const QString& event) {
    try {
        return int(jsonChartsToGraph(json::parse(event)).size());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::optional<int> eventForChart(const QStringList& chartEvents, int chartIndex) {
    int first = 0; // index of the first chart of the event at hand
    for (int event = 0; event < chartEvents.size(); ++event) {
        const int count = chartsIn(chartEvents[event]);
        if (count > 0 && chartIndex == first)
            return event;
        if (chartIndex < first + count)
            return std::nullopt;
        first += count;
    }
    return std::nullopt;
}

} // namespace chart_pinning
