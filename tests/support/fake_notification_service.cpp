/*
 * Serves the desktop notification interface from this object over a private session-bus connection
 * under its own name, so calls travel through the bus daemon. The constructor registers the object
 * and then claims the service name; the destructor releases both and closes the connection. Notify
 * records each call and answers with an id counting from 1.
 */
#include "support/fake_notification_service.h"

namespace {
const QString kConnectionName = QStringLiteral("fake-notification-service");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationService::FakeNotificationService(QStringList capabilities)
    : m_capabilities(std::move(capabilities))
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
    // Short-circuits: the object is registered only when connected, and the name is claimed only
    // once the object is registered.
    m_registered = m_connection.isConnected() &&
                   m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
                   m_connection.registerService(kService);
}

FakeNotificationService::~FakeNotificationService() {
    if (m_registered) {
        m_connection.unregisterService(kService);
        m_connection.unregisterObject(kPath);
    }
    // Runs even when registration failed, so the named connection is closed in every case.
    QDBusConnection::disconnectFromBus(kConnectionName);
}

uint FakeNotificationService::Notify(const QString& appName, uint replacesId,
                                     const QString& appIcon, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int expireTimeout) {
    m_received.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    emit notified();
    // Ids are 1, 2, 3 in arrival order; replacesId does not affect the returned id.
    return uint(m_received.size());
}

QStringList FakeNotificationService::GetCapabilities() {
    return m_capabilities;
}

// Closing is accepted and has no effect on what was recorded.
void FakeNotificationService::CloseNotification(uint) {}
