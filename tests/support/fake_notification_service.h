#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service (org.freedesktop.Notifications) on the session bus, over
// a connection of its own, so that the program's calls travel through the bus daemon. Records
// every notification it is sent.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };

    explicit FakeNotificationService(QStringList capabilities = {QStringLiteral("body")});
    ~FakeNotificationService() override;

    // Whether it holds the service's name on the session bus.
    bool isRegistered() const { return m_registered; }
    const QList<Notification>& received() const { return m_received; }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

signals:
    void notified();

private:
    QStringList m_capabilities;
    QDBusConnection m_connection;
    bool m_registered = false;
    QList<Notification> m_received;
};
