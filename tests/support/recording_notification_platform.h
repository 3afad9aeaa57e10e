#pragma once

#include "shell/notifications/notification_error.h"
#include "shell/notifications/notification_platform.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// A notification platform that keeps what it is asked in a log ("schedule 42 <moment> <body>",
// "cancel 42") and the notifications it holds, and can be told to fail.
class RecordingNotificationPlatform : public NotificationPlatform {
public:
    struct Pending {
        QString body;
        QDateTime moment;
    };

    QCoro::Task<bool> isAvailable() override { co_return available; }
    QCoro::Task<> schedule(int id, QString body, QDateTime moment) override {
        log.append(QStringLiteral("schedule %1 %2 %3")
                       .arg(id)
                       .arg(moment.toUTC().toString(Qt::ISODate), body));
        if (failSchedule)
            throw NotificationError(QStringLiteral("refused"));
        pending.insert(id, {body, moment});
        co_return;
    }
    QCoro::Task<> cancel(int id) override {
        log.append(QStringLiteral("cancel %1").arg(id));
        pending.remove(id);
        co_return;
    }

    bool available = true;
    bool failSchedule = false;
    QStringList log;
    QMap<int, Pending> pending;
};
