#include "core/keychain_secure_store.h"
#include "support/task_helpers.h"

#include <QCoreApplication>
#include <QTest>

// Without any reachable secret service the store keeps entries in memory for the run.
class TestKeychainFallback : public QObject {
    Q_OBJECT

private slots:
    void keepsEntriesInMemory() {
        QVERIFY(!KeychainSecureStore::backendReachable());
        KeychainSecureStore store("ask-wembra-ai-fallback-test");
        awaitTask(store.write("jwt_token", "a.b.c"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("a.b.c"));
        awaitTask(store.remove("jwt_token"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
    }
};

int main(int argc, char** argv) {
    // No session bus at all, before anything connects to one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ask-wembra-ai-test-bus");
    QCoreApplication app(argc, argv);
    TestKeychainFallback test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_keychain_fallback.moc"
