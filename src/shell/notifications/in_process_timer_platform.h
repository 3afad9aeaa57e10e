#pragma once

#include "shell/notifications/notification_platform.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Clock;

// Scheduled notifications kept by the program itself, for machines where no user service
// manager answers: they fire only while the program runs. A QTimer cannot wait two months, so
// the timer wakes in steps and compares the clock with the moment each time (which also copes
// with a machine that slept).
class InProcessTimerPlatform : public QObject, public NotificationPlatform {
    Q_OBJECT

public:
    using Show = std::function<QCoro::Task<>(QString body)>;

    static constexpr std::chrono::milliseconds kStep = std::chrono::minutes(1);

    InProcessTimerPlatform(Clock& clock, Show show, QObject* parent = nullptr);

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<> schedule(int id, QString body, QDateTime moment) override;
    QCoro::Task<> cancel(int id) override;

    // The pending notification's moment, if one is pending.
    std::optional<QDateTime> pendingMoment() const;
    // When the timer wakes next; nothing while it is stopped.
    std::optional<std::chrono::milliseconds> nextWake() const;
    // What the timer runs: shows the notification when it is due, otherwise waits again.
    void wake();

private:
    struct Pending {
        int id;
        QString body;
        QDateTime moment;
    };

    void arm();

    Clock& m_clock;
    Show m_show;
    // The program shows one notification at a time; a new one replaces it.
    std::optional<Pending> m_pending;
    QTimer m_timer;
};
