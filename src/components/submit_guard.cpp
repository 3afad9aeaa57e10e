/*
 * Allows one submission at a time through a shared flag: run sets it, and a guard object clears it
 * when the submission coroutine ends.
 */
#include "components/submit_guard.h"

#include "core/task_utils.h"

namespace {

struct Release {
    std::shared_ptr<bool> running;
    ~Release() { *running = false; }
};

QCoro::Task<> guarded(std::shared_ptr<bool> running, std::function<QCoro::Task<>()> submit) {
    // Holding its own share of the flag, the guard clears it on return or exception, even after
    // the SubmitGuard is destroyed.
    const Release release{std::move(running)};
    co_await submit();
}

} // namespace

void SubmitGuard::run(const std::function<QCoro::Task<>()>& submit, const char* context) {
    if (*m_running)
        return;
    *m_running = true;
    startDetached(guarded(m_running, submit), context);
}
