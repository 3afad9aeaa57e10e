#pragma once

#include <qcorotask.h>

#include <chrono>

// Starts a task that nobody awaits. Its failure is written to stderr with the given context and
// goes no further: no exception may cross the event loop.
void startDetached(QCoro::Task<> task, const char* context);

template <typename T> void startDetached(QCoro::Task<T> task, const char* context) {
    startDetached(
        [](QCoro::Task<T> t) -> QCoro::Task<> {
            (void)co_await std::move(t);
        }(std::move(task)),
        context);
}

// Waits for the given time. Callers check that their object still exists afterwards.
QCoro::Task<> delay(std::chrono::milliseconds duration);
