#pragma once

#include "core/json.h"

#include <qcorotask.h>

#include <optional>

// Plans the reminder that invites an idle user back. This base plans nothing; the reminder
// service replaces it.
class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;

    // Replaces the pending reminder with one whose texts follow the connected sources.
    virtual QCoro::Task<> scheduleNextNotification(std::optional<Json> sourceAuthorisations);
    // Notes that the user just used the chat and removes the pending reminder.
    virtual QCoro::Task<> recordInteraction();

    static NotificationScheduler& instance();
};
