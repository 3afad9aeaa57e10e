/*
 * Runs coroutines that no caller awaits, and offers a timed wait. startDetached wraps the task in
 * guarded, which awaits it and turns any exception into one line on stderr, so no exception
 * escapes into the event loop. delay suspends on a single-shot QTimer.
 */
#include "core/task_utils.h"

#include "core/app_error.h"

#include <QTimer>

#include <qcorotimer.h>

#include <cstdio>

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, const char* context) {
    try {
        co_await std::move(task);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s: %s\n", context, qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", context, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown failure\n", context);
    }
}
} // namespace

void startDetached(QCoro::Task<> task, const char* context) {
    // The returned task is dropped on purpose: it keeps running and frees itself when done.
    (void)guarded(std::move(task), context);
}

QCoro::Task<> delay(std::chrono::milliseconds duration) {
    // The timer lives in the coroutine frame, so it stays alive across the suspension until it
    // fires.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}
