/*
 * Schedules and cancels reminders as transient user timers. schedule runs systemd-run with
 * scheduleArguments, which name the unit after the id and the moment's epoch second and make it
 * start this executable in reminder mode with the encoded body. cancel runs systemctl stop with a
 * glob that covers every moment of that id. isAvailable only checks whether the user manager
 * answers at all. Failures become a NotificationError carrying the tool's name, its exit code and
 * trimmed stderr, but a stop that finds no loaded unit is not a failure.
 */
#include "shell/notifications/systemd_timer_platform.h"

#include "shell/notifications/notification_error.h"
#include "shell/notifications/process_runner.h"
#include "shell/notifications/reminder_mode.h"

namespace {

const QString kSystemctl = QStringLiteral("systemctl");
const QString kSystemdRun = QStringLiteral("systemd-run");
// systemctl's exit status for a unit that is not loaded: nothing was pending.
constexpr int kNotLoaded = 5;

// For example, id 7 gives ask-wembra-ai-reminder-7. schedule appends '-' and the epoch second to
// it, and cancel appends '-*.timer'.
QString unitStem(int id) {
    return SystemdTimerPlatform::kUnitPrefix + QLatin1Char('-') + QString::number(id);
}

// A process that never finished has no exit code or output worth quoting, so it gets a wording of
// its own.
QString failure(const QString& what, const ProcessRunner::Result& result) {
    if (!result.finished)
        return what + QStringLiteral(" did not run");
    return what + QStringLiteral(" failed (") + QString::number(result.exitCode) +
           QStringLiteral("): ") + QString::fromLocal8Bit(result.errorOutput).trimmed();
}

} // namespace

SystemdTimerPlatform::SystemdTimerPlatform(ProcessRunner& runner, QString executable)
    : m_runner(runner)
    , m_executable(std::move(executable)) {}

QCoro::Task<bool> SystemdTimerPlatform::isAvailable() {
    // Answers only when the user's service manager does. (The list is built before the wait:
    // GCC 12 miscompiles string literals in a braced list inside a co_await.)
    const QStringList arguments{QStringLiteral("--user"), QStringLiteral("show-environment")};
    const auto result = co_await m_runner.run(kSystemctl, arguments);
    co_return result.succeeded();
}

QStringList SystemdTimerPlatform::scheduleArguments(int id, const QString& body,
                                                    const QDateTime& moment) const {
    // Converting to UTC makes the epoch second in the name and the calendar string marked ' UTC'
    // describe the same instant whatever the local zone is. For example, id 3 at epoch second 1000
    // gives the unit ask-wembra-ai-reminder-3-1000.
    const QDateTime utc = moment.toUTC();
    QStringList arguments{
        QStringLiteral("--user"),
        QStringLiteral("--quiet"),
        QStringLiteral("--collect"),
        QStringLiteral("--unit=") + unitStem(id) + QLatin1Char('-') +
            QString::number(utc.toSecsSinceEpoch()),
        QStringLiteral("--description=Ask Wembra AI reminder"),
        QStringLiteral("--on-calendar=") + utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral(" UTC"),
        QStringLiteral("--timer-property=AccuracySec=1s"),
        // A timer that has fired goes away instead of waiting to be removed.
        QStringLiteral("--timer-property=RemainAfterElapse=no"),
        QStringLiteral("--"),
        m_executable,
    };
    // The reminder option and the encoded body follow '--', so systemd-run hands them to the
    // program instead of reading them as its own options.
    return arguments + reminder_mode::argumentsFor(body);
}

QStringList SystemdTimerPlatform::cancelArguments(int id) {
    // The glob stops every timer of this id, whatever moment its name carries.
    return {QStringLiteral("--user"), QStringLiteral("stop"),
            unitStem(id) + QStringLiteral("-*.timer")};
}

QCoro::Task<> SystemdTimerPlatform::schedule(int id, QString body, QDateTime moment) {
    const auto result = co_await m_runner.run(kSystemdRun, scheduleArguments(id, body, moment));
    if (!result.succeeded())
        throw NotificationError(failure(kSystemdRun, result));
}

QCoro::Task<> SystemdTimerPlatform::cancel(int id) {
    const auto result = co_await m_runner.run(kSystemctl, cancelArguments(id));
    // Only a finished run that exited with kNotLoaded is tolerated; a systemctl that did not run
    // still throws.
    if (!result.succeeded() && !(result.finished && result.exitCode == kNotLoaded))
        throw NotificationError(failure(kSystemctl, result));
}
