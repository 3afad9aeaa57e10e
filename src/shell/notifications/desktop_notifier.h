#pragma once

#include <QDBusConnection>
#include <QString>

#include <qcorotask.h>

#include <chrono>

// Shows a desktop notification at once through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The program's name and desktop entry go
// with it, so the notification area names and draws the program.
class DesktopNotifier {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    struct Identity {
        QString appName;      // "Ask Wembra AI"
        QString desktopEntry; // the desktop entry's id, also the icon's name
    };

    // The program's own identity, on the session bus.
    DesktopNotifier();
    DesktopNotifier(Identity identity, QDBusConnection connection,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Sends the notification; raises an error when the service refuses it or does not answer.
    // The body is plain text: where the service reads markup, it is escaped.
    QCoro::Task<> notify(QString title, QString body);

private:
    QCoro::Task<bool> readsMarkup();

    Identity m_identity;
    QDBusConnection m_connection;
    std::chrono::milliseconds m_timeout;
};
