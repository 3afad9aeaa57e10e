/*
 * Gives the base scheduler two coroutines that finish at once without doing anything, and one
 * shared instance created on first use.
 */
#include "app/notifications/notification_scheduler.h"

QCoro::Task<> NotificationScheduler::scheduleNextNotification(std::optional<Json>) {
    co_return;
}

QCoro::Task<> NotificationScheduler::recordInteraction() {
    co_return;
}

NotificationScheduler& NotificationScheduler::instance() {
    static NotificationScheduler scheduler;
    return scheduler;
}
