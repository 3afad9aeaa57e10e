/*
 * Sends one desktop notification over D-Bus in two round trips: notify first asks the service for
 * its capabilities through readsMarkup, escapes the body when body markup is listed, then calls
 * Notify with the program's name and desktop entry. Both calls use the connection and the timeout
 * given at construction. A missing bus, or a Notify that is refused or not answered, becomes a
 * NotificationError raised when the task is awaited.
 */
#include "shell/notifications/desktop_notifier.h"

#include "build_config.h"
#include "shell/notifications/notification_error.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

#include <qcorodbus.h>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QString errorText(const QDBusMessage& reply) {
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

// The default identity is the display name and the build's application id, on the session bus.
DesktopNotifier::DesktopNotifier()
    : DesktopNotifier({QStringLiteral("Ask Wembra AI"), QString::fromLatin1(build_config::kAppId)},
                      QDBusConnection::sessionBus()) {}

DesktopNotifier::DesktopNotifier(Identity identity, QDBusConnection connection,
                                 std::chrono::milliseconds timeout)
    : m_identity(std::move(identity))
    , m_connection(std::move(connection))
    , m_timeout(timeout) {}

QCoro::Task<bool> DesktopNotifier::readsMarkup() {
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    // A service that does not answer within the timeout yields an error reply, and that reply is
    // treated below like any other failure.
    const QDBusPendingCall pending = m_connection.asyncCall(call, int(m_timeout.count()));
    const QDBusMessage reply = co_await pending;
    // A service that cannot say is taken to read markup: escaped text then shows as written on
    // the services that do, and with visible entities at worst on those that do not.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return true;
    co_return reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

QCoro::Task<> DesktopNotifier::notify(QString title, QString body) {
    if (!m_connection.isConnected())
        throw NotificationError(QStringLiteral("No session bus: ") +
                                m_connection.lastError().message());
    if (co_await readsMarkup())
        body = body.toHtmlEscaped();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_identity.desktopEntry);
    // Notify's arguments in order: replaces id 0 asks for a new notification, the desktop entry
    // doubles as the icon name, there are no actions, and an expiry of -1 leaves the display time
    // to the service.
    call << m_identity.appName << uint(0) << m_identity.desktopEntry << title << body
         << QStringList() << hints << int(-1);
    const QDBusPendingCall pending = m_connection.asyncCall(call, int(m_timeout.count()));
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw NotificationError(QStringLiteral("The notification was refused: ") +
                                errorText(reply));
}
