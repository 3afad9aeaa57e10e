#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

// The personal dashboard of pinned charts. Failures use the dashboard's own message: the
// status, ":" and the body's "server_message", else its "detail", else "Request failed"; the
// raw body when it is not a JSON object.
namespace wembra_ai_handler {

// The dashboard object; the page reads its "dashboard" and "graphs" members.
QCoro::Task<Json> fetchDashboard(QString token);
// Asks the service to redraw every graph with fresh data; returns its confirmation text.
QCoro::Task<QString> refreshDashboard(QString token);
// graphOrder: a list of objects with "graph_id" and "position".
QCoro::Task<QString> reorderDashboardGraphs(QString token, Json graphOrder);
QCoro::Task<QString> deleteGraphFromDashboard(QString token, QString graphId);
// graphData: the unchanged text of one chart event of an answer.
QCoro::Task<QString> addGraphToDashboard(QString token, QString graphData);

} // namespace wembra_ai_handler
