#include "shell/tray/system_tray_service.h"
#include "support/recording_window_control.h"
#include "support/service_fixture.h"
#include "support/signed_in_auth.h"
#include "support/task_helpers.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTest>
#include <QThread>

#include <qcorodbus.h>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Where a registered item answers: the item names its bus name (the object then lies at
// "/StatusNotifierItem") or an object path on the connection that registered it.
struct ItemAddress {
    QString service;
    QString path;
};

// The panel's side of the tray protocol, as KDE, GNOME's AppIndicator extension and most
// panels keep it: items register here. It runs on a thread and a bus connection of its own, as
// the panel runs in a process of its own; the program asks it questions and waits.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }

    bool start() {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
        return bus.registerService(kWatcherService) &&
               bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportScriptableSlots |
                                      QDBusConnection::ExportAllProperties);
    }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) {
        const bool isPath = service.startsWith(QLatin1Char('/'));
        const ItemAddress address{isPath ? message().service() : service,
                                  isPath ? service : QStringLiteral("/StatusNotifierItem")};
        m_items << address.service + address.path;
        emit itemRegistered(address.service, address.path);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    void itemRegistered(const QString& service, const QString& path);

private:
    QStringList m_items;
};

// One entry of an exported menu, as a host reads it.
struct MenuEntry {
    int id = 0;
    QString text; // "label" or "-" for a separator, "!" in front when disabled
};

MenuEntry readEntry(const QDBusArgument& node, QList<MenuEntry>* children) {
    MenuEntry entry;
    QVariantMap properties;
    node.beginStructure();
    node >> entry.id >> properties;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        if (children)
            children->append(readEntry(child.variant().value<QDBusArgument>(), nullptr));
    }
    node.endArray();
    node.endStructure();
    if (properties.value(QStringLiteral("type")).toString() == QLatin1String("separator"))
        entry.text = QStringLiteral("-");
    else
        entry.text = properties.value(QStringLiteral("label")).toString();
    if (!properties.value(QStringLiteral("enabled"), true).toBool())
        entry.text.prepend(QLatin1Char('!'));
    return entry;
}

// The sizes of the images in an icon as the item sends it (a(iiay): width, height, ARGB bytes).
QList<QSize> pixmapSizes(const QDBusArgument& images) {
    QList<QSize> sizes;
    images.beginArray();
    while (!images.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        images.beginStructure();
        images >> width >> height >> pixels;
        images.endStructure();
        sizes << QSize(width, height);
    }
    images.endArray();
    return sizes;
}

QCoro::Task<QDBusMessage> ask(QDBusMessage message) {
    co_return co_await QDBusConnection::sessionBus().asyncCall(message);
}

QDBusMessage call(const ItemAddress& at, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(at.service, at.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = awaitTask(ask(message));
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << method << "failed:" << reply.errorName() << reply.errorMessage();
    return reply;
}

} // namespace

// The tray icon on a desktop whose panel speaks the StatusNotifierItem protocol: the icon
// registers with the panel's watcher, and its menu (exported as com.canonical.dbusmenu) holds
// the entries in order, the compact modes enabled only while a user is signed in.
class TestTrayStatusNotifier : public QObject {
    Q_OBJECT

    QThread m_panelThread;
    FakeStatusNotifierWatcher* m_watcher = nullptr;
    QList<ItemAddress> m_registered;

    std::optional<ServiceFixture> m_fixture;
    std::optional<SignedInAuth> m_signIn;
    std::unique_ptr<SystemTrayService> m_tray;
    QStringList m_log;

    ItemAddress item() const { return m_registered.last(); }

    ItemAddress menu() {
        const QDBusMessage reply =
            call(item(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {kItemInterface, QStringLiteral("Menu")});
        const auto path = reply.arguments().value(0).value<QDBusVariant>().variant();
        return {item().service, path.value<QDBusObjectPath>().path()};
    }

    QList<MenuEntry> menuEntries() {
        const QDBusMessage reply =
            call(menu(), kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QList<MenuEntry> entries;
        if (reply.arguments().size() == 2)
            readEntry(reply.arguments().at(1).value<QDBusArgument>(), &entries);
        return entries;
    }

    QStringList menuTexts() {
        QStringList texts;
        for (const MenuEntry& entry : menuEntries())
            texts << entry.text;
        return texts;
    }

    // The panel's click on the entry with the label (with or without its "!").
    void clickEntry(const QString& label) {
        for (const MenuEntry& entry : menuEntries()) {
            if (entry.text == label || entry.text == QLatin1Char('!') + label) {
                call(menu(), kMenuInterface, QStringLiteral("AboutToShow"), {entry.id});
                call(menu(), kMenuInterface, QStringLiteral("Event"),
                     {entry.id, QStringLiteral("clicked"),
                      QVariant::fromValue(QDBusVariant(QString())), 0u});
                return;
            }
        }
        QFAIL(qPrintable("No entry " + label));
    }

private slots:
    void initTestCase() {
        // The tray looks for the panel once, as the first icon is made.
        m_watcher = new FakeStatusNotifierWatcher;
        m_watcher->moveToThread(&m_panelThread);
        connect(&m_panelThread, &QThread::finished, m_watcher, &QObject::deleteLater);
        connect(m_watcher, &FakeStatusNotifierWatcher::itemRegistered, this,
                [this](const QString& service, const QString& path) {
                    m_registered.append({service, path});
                });
        m_panelThread.start();
        bool started = false;
        QMetaObject::invokeMethod(
            m_watcher, [this, &started] { started = m_watcher->start(); },
            Qt::BlockingQueuedConnection);
        QVERIFY2(started, "The fake panel could not take the watcher's name");
    }

    void cleanupTestCase() {
        m_panelThread.quit();
        m_panelThread.wait();
    }

    void init() {
        m_fixture.emplace();
        m_signIn.emplace();
        m_log.clear();
        const int before = m_registered.size();
        m_tray = std::make_unique<SystemTrayService>();
        m_tray->setWindowControl(std::make_unique<RecordingWindowControl>(m_log));
        m_tray->followSignIn(*m_signIn->auth);
        m_tray->init();
        QTRY_VERIFY(m_registered.size() > before);
        QTRY_VERIFY(!m_signIn->auth->isLoading());
    }

    void cleanup() {
        m_tray.reset();
        m_signIn.reset();
        m_fixture.reset();
    }

    void theIconRegistersWithItsTooltipAndIcon() {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        const QDBusMessage reply = call(item(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("GetAll"), {kItemInterface});
        QVERIFY(!reply.arguments().isEmpty());
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().first());
        QCOMPARE(properties.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        // The panel draws the logo from the images sent, as no icon theme names it.
        const auto icon = properties.value(QStringLiteral("IconPixmap")).value<QDBusArgument>();
        QVERIFY(pixmapSizes(icon).contains(QSize(16, 16)));

        const auto tip = properties.value(QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        pixmapSizes(tip);
        tip >> title >> text;
        tip.endStructure();
        QCOMPARE(title, QStringLiteral("Ask Wembra AI"));
    }

    void theMenuFollowsTheSignIn() {
        const QStringList signedOut{"Show Window", "!Open Mini Chat", "!Show Logo Button", "-",
                                    "Exit"};
        QCOMPARE(menuTexts(), signedOut);
        // The panel's clicks on the disabled entries do nothing.
        clickEntry(QStringLiteral("Open Mini Chat"));
        clickEntry(QStringLiteral("Show Logo Button"));
        QCOMPARE(m_log, QStringList());

        m_signIn->signIn(m_fixture->service);
        QTRY_COMPARE(menuTexts(), QStringList({"Show Window", "Open Mini Chat", "Show Logo Button",
                                               "-", "Exit"}));
        clickEntry(QStringLiteral("Open Mini Chat"));
        QTRY_VERIFY(m_log.contains("size 420x760"));

        awaitTask(m_signIn->auth->logout());
        QTRY_COMPARE(menuTexts(), signedOut);
        // The sign-out brought the full window back.
        QCOMPARE(m_log.mid(m_log.lastIndexOf("resizable on")),
                 QStringList({"resizable on", "on top off", "minimum 1000x800", "size 1000x800",
                              "keep on screen", "show"}));
    }

    // A left click on the icon, which the panel sends as Activate, brings the full window;
    // "Exit" closes it.
    void thePanelsClicksReachTheWindow() {
        call(item(), kItemInterface, QStringLiteral("Activate"), {0, 0});
        QTRY_COMPARE(m_log.value(m_log.size() - 1), QStringLiteral("show"));
        QVERIFY(m_log.contains("size 1000x800"));
        m_log.clear();
        clickEntry(QStringLiteral("Exit"));
        QTRY_COMPARE(m_log, QStringList({"close"}));
    }
};

QTEST_MAIN(TestTrayStatusNotifier)
#include "test_tray_status_notifier.moc"
