/*
 * Decides when the idle reminder is due and what it says, then hands both to NotificationService.
 * scheduleNextNotification plans from the connected-source map. recordInteraction stores the time
 * of activity and cancels the pending reminder. Both pass their work through guarded. The state
 * they share lives in the preferences store: the last interaction time, the last body sent, and
 * the flag that ends reminders once the stop message is out.
 */
#include "shell/notifications/notification_scheduler.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "shell/notifications/notification_error.h"
#include "shell/notifications/notification_service.h"
#include "shell/notifications/reminder_messages.h"

#include <QSettings>

#include <chrono>
#include <cstdio>

namespace {

// Planning is a side matter for its callers: nothing of it may reach them.
QCoro::Task<> guarded(QCoro::Task<> work, const char* context) {
    try {
        co_await std::move(work);
    } catch (const AppError& e) {
        // Only these two kinds are caught; after printing, the task completes normally, so the
        // caller sees success.
        std::fprintf(stderr, "%s: %s\n", context, qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", context, e.what());
    }
}

} // namespace

NotificationScheduler::NotificationScheduler() = default;

NotificationScheduler::NotificationScheduler(Services services)
    : m_services(std::move(services)) {}

NotificationScheduler::~NotificationScheduler() = default;

NotificationScheduler& NotificationScheduler::instance() {
    static NotificationScheduler scheduler(
        {NotificationService::instance(), Clock::system(), preferences::open});
    return scheduler;
}

QCoro::Task<> NotificationScheduler::scheduleNextNotification(std::optional<Json> sourceMap) {
    if (!m_services || !sourceMap || !sourceMap->is_object() || sourceMap->empty())
        co_return;
    co_await guarded(plan(std::move(*sourceMap)), "Planning the reminder failed");
}

QCoro::Task<> NotificationScheduler::recordInteraction() {
    if (!m_services)
        co_return;
    co_await guarded(record(), "Removing the reminder failed");
    // Planning again without a source map plans nothing: the next details load does.
    co_await scheduleNextNotification(std::nullopt);
}

QCoro::Task<> NotificationScheduler::plan(Json sourceMap) {
    using namespace std::chrono;
    const std::unique_ptr<QSettings> preferences = m_services->openPreferences();
    if (preferences->value(kDisabledKey, false).toBool())
        co_return;
    const qint64 now = m_services->clock.now().toMSecsSinceEpoch();
    // A last interaction stored in the future gives a negative elapsed time, so the first mark is
    // chosen with a delay longer than one day.
    const milliseconds elapsed(now - _getLastInteraction(*preferences, now));

    const QList<seconds>& thresholds = reminder_messages::idleThresholds();
    qsizetype next = 0;
    // Finds the first mark not yet reached: after 4 days idle it stops at the 5-day mark, which
    // leaves a delay of one day.
    while (next < thresholds.size() && thresholds[next] <= elapsed)
        ++next;
    if (next == thresholds.size())
        co_return; // two months idle: the stop message has had its turn
    const milliseconds delay = thresholds[next] - elapsed;
    // The final mark, 62 days, carries the stop message; it is picked only while the idle time is
    // between 61 and 62 days.
    const bool last = next == thresholds.size() - 1;
    const QString text = last ? reminder_messages::kStopMessage : _pickMessage(sourceMap);

    NotificationService& service = m_services->service;
    // The reminder is cancelled before scheduling, so only one stays pending; the service carries
    // out the two calls in this order.
    co_await service.cancelNotification();
    co_await service.scheduleNotification(text, delay);
    // These values are written only after the platform has accepted the reminder, so a failure
    // leaves the stored body and the disabled flag as they were.
    preferences->setValue(kLastMessageKey, text);
    if (last)
        preferences->setValue(kDisabledKey, true);
    preferences->sync();
    if (preferences->status() != QSettings::NoError)
        throw NotificationError(QStringLiteral("The preferences could not be written"));
}

QCoro::Task<> NotificationScheduler::record() {
    {
        const std::unique_ptr<QSettings> preferences = m_services->openPreferences();
        preferences->setValue(kLastInteractionKey, m_services->clock.now().toMSecsSinceEpoch());
    }
    co_await m_services->service.cancelNotification();
}

QString NotificationScheduler::_pickMessage(const Json& sourceMap) {
    const std::unique_ptr<QSettings> preferences = m_services->openPreferences();
    std::optional<QString> lastBody;
    if (preferences->contains(kLastMessageKey))
        lastBody = preferences->value(kLastMessageKey).toString();
    const QStringList pool = reminder_messages::messagePool(sourceMap, lastBody);
    return pool.at(m_services->random.bounded(qsizetype(pool.size())));
}

qint64 NotificationScheduler::_getLastInteraction(QSettings& preferences, qint64 now) {
    // With no time stored, the elapsed time is zero and the first reminder comes after one day.
    if (!preferences.contains(kLastInteractionKey)) {
        preferences.setValue(kLastInteractionKey, now);
        return now;
    }
    return preferences.value(kLastInteractionKey).toLongLong();
}
