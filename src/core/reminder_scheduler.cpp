/*
 * Keeps the program's scheduler as a function-local pointer that starts at a scheduler doing
 * nothing. setProgram swaps that pointer.
 */
#include "core/reminder_scheduler.h"

namespace {

class SilentScheduler : public ReminderScheduler {
public:
    QCoro::Task<> scheduleNextNotification(std::optional<Json>) override { co_return; }
    QCoro::Task<> recordInteraction() override { co_return; }
};

ReminderScheduler*& programScheduler() {
    static SilentScheduler silent;
    static ReminderScheduler* scheduler = &silent;
    return scheduler;
}

} // namespace

ReminderScheduler& ReminderScheduler::program() {
    return *programScheduler();
}

// Only the address is kept, so the scheduler must outlive every use of program().
void ReminderScheduler::setProgram(ReminderScheduler& scheduler) {
    programScheduler() = &scheduler;
}
