#pragma once

#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <optional>

// Pinning the charts of an answer to the dashboard: the service takes the whole "dash" event
// that carried them, so the unit of pinning is an event, never a single chart.
namespace chart_pinning {

// Shows a notice (message, title) without waiting for it to be closed.
using ShowNotice = std::function<void(const QString& message, const QString& title)>;

// Posts the events in order and shows "Graph Added" with the service's reply after each. The
// first failure shows "Add Graph Failed" and leaves the remaining events unposted. Without a
// token nothing is posted and "Not Authenticated" is shown. Never fails.
QCoro::Task<> addToDashboard(std::optional<QString> token, QStringList events,
                             ShowNotice showNotice);

// The event to post for the chart at `chartIndex` of an answer whose charts came from
// `chartEvents` in order: the event that carried it, but only when it is that event's first
// chart (posting an event pins all of its charts, so the later ones offer nothing new).
std::optional<int> eventForChart(const QStringList& chartEvents, int chartIndex);

} // namespace chart_pinning
