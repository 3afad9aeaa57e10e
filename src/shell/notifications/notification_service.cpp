/*
 * Runs reminder operations one at a time through a ticket queue and sends them to one platform,
 * chosen on first use. Each operation takes a ticket in waitForTurn and waits until m_serving
 * reaches it. It then picks or reuses the platform in chosenPlatform and releases the turn in
 * endTurn on every exit, including a thrown error.
 */
#include "shell/notifications/notification_service.h"

#include "core/clock.h"
#include "shell/notifications/desktop_notifier.h"
#include "shell/notifications/in_process_timer_platform.h"
#include "shell/notifications/notification_platform.h"
#include "shell/notifications/process_runner.h"
#include "shell/notifications/systemd_timer_platform.h"

#include <QCoreApplication>

#include <qcorosignal.h>

#include <algorithm>
#include <exception>

NotificationService::NotificationService(Services services, QObject* parent)
    : QObject(parent)
    , m_clock(services.clock)
    , m_platform(services.platform)
    , m_fallback(services.fallback) {}

NotificationService::~NotificationService() = default;

NotificationService& NotificationService::instance() {
    static QProcessRunner runner;
    static SystemdTimerPlatform systemd(runner, QCoreApplication::applicationFilePath());
    static DesktopNotifier notifier;
    // The fallback shows its notification through the desktop notifier, titled with kTitle; the
    // lambda reaches the static notifier without capturing it.
    static InProcessTimerPlatform inProcess(
        Clock::system(), [](QString body) { return notifier.notify(kTitle, std::move(body)); });
    static NotificationService service({Clock::system(), systemd, inProcess});
    return service;
}

bool NotificationService::usesFallback() const {
    return m_chosen == &m_fallback;
}

QCoro::Task<> NotificationService::waitForTurn() {
    const quint64 ticket = m_nextTicket++;
    // Every waiter wakes on each turnEnded and checks again, so tickets 0, 1 and 2 run strictly in
    // that order.
    while (ticket != m_serving)
        co_await qCoro(this, &NotificationService::turnEnded);
}

void NotificationService::endTurn() {
    ++m_serving;
    emit turnEnded();
}

QCoro::Task<NotificationPlatform*> NotificationService::chosenPlatform() {
    if (!m_chosen) {
        const bool available = co_await m_platform.isAvailable();
        // The choice is made once: a platform that reports itself unavailable sends the whole run
        // to the fallback. An error from isAvailable leaves m_chosen empty, so the next operation
        // asks again.
        m_chosen = available ? &m_platform : &m_fallback;
    }
    co_return m_chosen;
}

QCoro::Task<> NotificationService::initialize() {
    co_await waitForTurn();
    try {
        co_await chosenPlatform();
    } catch (...) {
        endTurn();
        throw;
    }
    endTurn();
}

QCoro::Task<QDateTime> NotificationService::scheduleNotification(QString text,
                                                                 std::chrono::milliseconds delay) {
    co_await waitForTurn();
    QDateTime moment;
    try {
        NotificationPlatform* platform = co_await chosenPlatform();
        // The platform takes whole seconds and refuses a moment in the past.
        const qint64 now = m_clock.now().toMSecsSinceEpoch();
        const qint64 due = now + std::max<qint64>(delay.count(), 1000);
        // Rounds up to whole seconds. With now at 10 400 ms and a delay of 2 500 ms, due is 12 900
        // and the moment is 13 s. A delay of 200 ms is raised to 1 000 ms, giving 12 s.
        moment = QDateTime::fromSecsSinceEpoch((due + 999) / 1000, Qt::UTC);
        co_await platform->schedule(kNotificationId, text, moment);
    } catch (...) {
        endTurn();
        throw;
    }
    endTurn();
    co_return moment;
}

QCoro::Task<> NotificationService::cancelNotification() {
    co_await waitForTurn();
    try {
        NotificationPlatform* platform = co_await chosenPlatform();
        co_await platform->cancel(kNotificationId);
    } catch (...) {
        endTurn();
        throw;
    }
    endTurn();
}
