#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <chrono>

class Clock;
class NotificationPlatform;

// The thin layer over the operating system's scheduled notifications: the one pending reminder
// (id 42, titled "Ask Wembra AI"). It uses the user's service manager, so that a reminder fires
// after the program has ended, and an in-process timer where no service manager answers.
// Operations take effect in the order in which they were asked for, however long each takes.
class NotificationService : public QObject {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Ask Wembra AI");
    static constexpr int kNotificationId = 42;

    struct Services {
        Clock& clock;
        // Tried first: it keeps a reminder after the program has ended.
        NotificationPlatform& platform;
        // Used for the whole run when the first one is not available.
        NotificationPlatform& fallback;
    };

    explicit NotificationService(Services services, QObject* parent = nullptr);
    ~NotificationService() override;

    // The program's instance, created on first use.
    static NotificationService& instance();

    // Picks the platform; does its work once per run. Scheduling and cancelling initialise the
    // service themselves when nobody did. Moments go to the platform in UTC, so no time-zone
    // database needs loading.
    QCoro::Task<> initialize();
    bool isInitialized() const { return m_chosen != nullptr; }
    bool usesFallback() const;

    // Schedules the reminder with this body after the delay and returns its moment: rounded up
    // to a whole second and at least one second ahead. Raises an error when the platform fails.
    QCoro::Task<QDateTime> scheduleNotification(QString text, std::chrono::milliseconds delay);
    // Removes the pending reminder, if any.
    QCoro::Task<> cancelNotification();

signals:
    void turnEnded();

private:
    QCoro::Task<> waitForTurn();
    void endTurn();
    QCoro::Task<NotificationPlatform*> chosenPlatform();

    Clock& m_clock;
    NotificationPlatform& m_platform;
    NotificationPlatform& m_fallback;
    NotificationPlatform* m_chosen = nullptr;
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};
