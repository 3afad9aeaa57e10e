#pragma once

#include "core/json.h"

#include <qcorotask.h>

#include <optional>

// What the providers tell the reminders about the user's activity: the sources connected, and
// each use of the chat. The notifications implement it; the composition root names the
// program's scheduler, so the providers never reach up to the notifications themselves.
class ReminderScheduler {
public:
    virtual ~ReminderScheduler() = default;

    // Replaces the pending reminder with the next one for this source authorization map (only
    // its keys are read); an absent or empty map plans nothing and leaves the pending one.
    virtual QCoro::Task<> scheduleNextNotification(std::optional<Json> sourceMap) = 0;
    // Notes that the user just used the chat and removes the pending reminder.
    virtual QCoro::Task<> recordInteraction() = 0;

    // The scheduler of the providers' program instances: the one set, or else one that plans
    // nothing. Set it before those instances are first used; they keep the one they found.
    static ReminderScheduler& program();
    static void setProgram(ReminderScheduler& scheduler);
};
