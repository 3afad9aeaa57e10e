#include "core/fallback_secure_store.h"
#include "core/keychain_secure_store.h"
#include "support/fake_secure_store.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"

#include <QCoreApplication>
#include <QTest>

namespace {

QStringList warnings(StderrCapture& capture) {
    return capture.lines().filter("the sign-in is kept for this run only");
}

} // namespace

// Without a secret service, or with one that refuses, the program's store keeps entries in
// memory for the run and says so once.
class TestKeychainFallback : public QObject {
    Q_OBJECT

private slots:
    void keepsEntriesInMemoryWithoutAService() {
        QVERIFY(!KeychainSecureStore::backendReachable());
        KeychainSecureStore keychain("ask-wembra-ai-fallback-test");
        QVERIFY_THROWS_EXCEPTION(SecureStoreRefused, awaitTask(keychain.read("jwt_token")));
        StderrCapture capture;
        FallbackSecureStore store(keychain);
        awaitTask(store.write("jwt_token", "a.b.c"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("a.b.c"));
        awaitTask(store.remove("jwt_token"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
        QCOMPARE(warnings(capture).size(), 1);
        QVERIFY(warnings(capture).first().contains("no secret service is reachable"));
    }

    // A held keychain finds out that there is no service only once released, so the restore of
    // a sign-in at start ends after the first frame (the splash) even without a keychain.
    void aHeldKeychainRefusesOnlyOnceReleased() {
        KeychainSecureStore keychain("ask-wembra-ai-fallback-test");
        keychain.holdJobs();
        StderrCapture capture;
        FallbackSecureStore store(keychain);
        std::optional<std::optional<QString>> read;
        auto reading = [](SecureStore& from,
                          std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            out = co_await from.read("remember_me");
        }(store, read);
        QCoreApplication::processEvents();
        QVERIFY(!read);
        QVERIFY(!store.inMemory());
        keychain.releaseJobs();
        QTRY_VERIFY(read.has_value());
        QCOMPARE(*read, std::nullopt);
        QVERIFY(store.inMemory());
        QCOMPARE(warnings(capture).size(), 1);
    }

    // A keyring that is there but says no (a cancelled prompt, a missing collection) is treated
    // as no keyring: from its first refusal on, the run keeps everything in memory.
    void aRefusalKeepsTheRestOfTheRunInMemory() {
        FakeSecureStore keyring;
        keyring.refusesWrites = true;
        keyring.delayMs = 5; // both writes are refused while the other is in flight
        keyring.entries = {{"welcome_seen", "true"}};
        StderrCapture capture;
        FallbackSecureStore store(keyring);
        auto token = store.write("jwt_token", "a.b.c");
        auto remember = store.write("remember_me", "true");
        awaitTask(std::move(token));
        awaitTask(std::move(remember));
        QVERIFY(store.inMemory());
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("a.b.c"));
        QCOMPARE(awaitTask(store.read("remember_me")), std::optional<QString>("true"));
        // The keyring is not asked again, nor does anything land there.
        QCOMPARE(awaitTask(store.read("welcome_seen")), std::nullopt);
        QCOMPARE(keyring.log, (QStringList{"write jwt_token=a.b.c", "write remember_me=true"}));
        QVERIFY(!keyring.entries.contains("jwt_token"));
        QCOMPARE(warnings(capture).size(), 1);
        // The warning names the refusal, never the secret.
        QVERIFY(warnings(capture).first().contains("prompt dismissed"));
        QVERIFY(!capture.lines().join('\n').contains("a.b.c"));
    }

    // Any other failure of the keyring is an error for the caller, and changes nothing.
    void otherFailuresReachTheCaller() {
        FakeSecureStore keyring;
        keyring.failingWrites = {"jwt_token"};
        FallbackSecureStore store(keyring);
        QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(store.write("jwt_token", "a.b.c")));
        QVERIFY(!store.inMemory());
        awaitTask(store.write("remember_me", "true"));
        QCOMPARE(keyring.entries.value("remember_me"), QStringLiteral("true"));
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
