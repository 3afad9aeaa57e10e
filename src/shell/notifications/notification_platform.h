#pragma once

#include <QDateTime>
#include <QString>

#include <qcorotask.h>

// The operating system's scheduled notifications: a pending notification per id, shown with the
// program's name as its title and a body at a moment. A failure is raised as an error.
class NotificationPlatform {
public:
    virtual ~NotificationPlatform() = default;

    // Whether the platform can take notifications at all on this machine.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // Schedules the notification at the moment (whole seconds, in the future).
    virtual QCoro::Task<> schedule(int id, QString body, QDateTime moment) = 0;
    // Removes the pending notification with the id; nothing when there is none.
    virtual QCoro::Task<> cancel(int id) = 0;
};
