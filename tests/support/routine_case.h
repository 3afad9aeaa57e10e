#pragma once

#include "core/app_error.h"
#include "core/json.h"
#include "support/task_helpers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

// One service routine under test: the request it must send, and a call that runs it and gives
// its result as one comparable text.
struct Routine {
    using Call = std::function<QCoro::Task<QString>()>;
    QByteArray method;
    QString path;
    Call call;
};

// A routine's result as text: its JSON form, or "nothing" where it gave none.
inline QString shown(const std::optional<Json>& value) {
    return value ? json::toQString(value->dump()) : QStringLiteral("nothing");
}

// The routine's result, or the text of the failure it ended with.
inline QString outcome(const Routine& routine) {
    try {
        return awaitTask(routine.call());
    } catch (const AppError& e) {
        return e.text();
    }
}
