#pragma once

#include "core/app_error.h"

#include <QString>
#include <QTest>

#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>

// Runs the event loop until the task ends and returns its value or rethrows its failure.
// (QCoro::waitFor hangs on a task that throws.) A task still running at the time-out aborts
// the test binary: its frame refers to this function's locals.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr failure;
    bool done = false;
    auto runner = [](QCoro::Task<T> t, auto& out, std::exception_ptr& error,
                     bool& finished) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                out = true;
            } else {
                out = co_await std::move(t);
            }
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    }(std::move(task), result, failure, done);
    if (!QTest::qWaitFor([&done] { return done; }, int(timeout.count())))
        qFatal("awaitTask: the task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The text of the task's failure, or nothing when it succeeds.
template <typename T> std::optional<QString> failureText(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const AppError& e) {
        return e.text();
    }
    return std::nullopt;
}

// Lets queued work (started but not awaited tasks) run.
inline void settle(int ms = 50) {
    QTest::qWait(ms);
}
