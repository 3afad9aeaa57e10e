#pragma once

#include "core/json.h"
#include "core/reminder_scheduler.h"

#include <QRandomGenerator>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class NotificationService;
class QSettings;

// Plans the reminder that invites an idle user back: due at the next of the idle marks (1, 3,
// 5, 7, 14, 30 and 61 days after the last chat activity), with a text drawn from the topics of
// the connected sources; at 62 days a last message says that the reminders stop, and they do.
// Planning never fails its caller (the details load, the chat): a failing platform or
// preferences store is only written to stderr.
class NotificationScheduler : public ReminderScheduler {
public:
    static inline const QString kLastInteractionKey = QStringLiteral("notif_last_interaction");
    static inline const QString kLastMessageKey = QStringLiteral("notif_last_message_body");
    static inline const QString kDisabledKey = QStringLiteral("notif_disabled");

    struct Services {
        NotificationService& service;
        Clock& clock;
        // Opens the user's preferences store.
        std::function<std::unique_ptr<QSettings>()> openPreferences;
        QRandomGenerator random = QRandomGenerator::securelySeeded();
    };

    // A scheduler that plans nothing, for screens and tests that run without reminders.
    NotificationScheduler();
    explicit NotificationScheduler(Services services);
    ~NotificationScheduler() override;

    // The program's instance, created on first use: the system clock, the user's preferences
    // and the platform's notifications.
    static NotificationScheduler& instance();

    QCoro::Task<> scheduleNextNotification(std::optional<Json> sourceMap) override;
    QCoro::Task<> recordInteraction() override;

    QString _pickMessage(const Json& sourceMap);
    // The last interaction's time in milliseconds since the epoch; the first call stores now.
    qint64 _getLastInteraction(QSettings& preferences, qint64 now);

private:
    QCoro::Task<> plan(Json sourceMap);
    QCoro::Task<> record();

    std::optional<Services> m_services;
};
