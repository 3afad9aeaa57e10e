#pragma once

#include <qcorotask.h>

#include <QString>

#include <functional>

class QWidget;

namespace service_call {

enum class Result {
    done,
    // The service refused or the connection failed: the screen tells its user.
    failed,
    // Any other failure, such as an answer of an unexpected shape: written to stderr with the
    // context, and the screen only ends its busy state.
    unexpected,
};

// Awaits `call` and sorts how it ended. `call` may capture the caller's locals by reference:
// it runs to its end before this task does.
QCoro::Task<Result> run(std::function<QCoro::Task<>()> call, const char* context);

// The notice over `page`, kept with it, that its data could not be fetched: "Close", or "Try
// Again", which runs `retry`.
void showFetchFailure(QWidget* page, const QString& text, const QString& title,
                      std::function<void()> retry);

} // namespace service_call
