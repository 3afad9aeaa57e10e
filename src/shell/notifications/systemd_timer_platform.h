#pragma once

#include "shell/notifications/notification_platform.h"

class ProcessRunner;

// Scheduled notifications as transient timers of the user's service manager (systemd-run
// --user): at the moment, the manager starts this program's headless reminder mode, which
// shows the notification. The timer belongs to the manager, so it fires after the program has
// ended. Each timer is named after the id and its moment, so a new one never meets the name of
// one being removed.
class SystemdTimerPlatform : public NotificationPlatform {
public:
    static inline const QString kUnitPrefix = QStringLiteral("ask-wembra-ai-reminder");

    // `executable` is the program that the timer starts (this program's own path).
    SystemdTimerPlatform(ProcessRunner& runner, QString executable);

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<> schedule(int id, QString body, QDateTime moment) override;
    QCoro::Task<> cancel(int id) override;

    // The command lines, as they are run.
    QStringList scheduleArguments(int id, const QString& body, const QDateTime& moment) const;
    static QStringList cancelArguments(int id);

private:
    ProcessRunner& m_runner;
    QString m_executable;
};
