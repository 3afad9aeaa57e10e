#include "core/keychain_secure_store.h"
#include "support/task_helpers.h"

#include <QTest>
#include <QUuid>

// One round trip through the platform's real secret service (gnome-keyring in the test run).
class TestKeychainStore : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!KeychainSecureStore::backendReachable()) {
            // scripts/test always provides one, so there a missing service is a failure.
            QVERIFY(qEnvironmentVariableIsEmpty("WEMBRA_REQUIRE_SECRET_SERVICE"));
            QSKIP("no secret service on this session bus; scripts/test provides one");
        }
    }

    void roundTrip() {
        KeychainSecureStore store("ask-wembra-ai-test-" + QUuid::createUuid().toString());
        QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
        awaitTask(store.write("jwt_token", "a.b.c"));
        awaitTask(store.write("remember_me", "true"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("a.b.c"));
        awaitTask(store.write("jwt_token", QString::fromUtf8("d.é.f")));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("d.é.f"));
        awaitTask(store.remove("jwt_token"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
        awaitTask(store.remove("jwt_token")); // removing a missing entry is no failure
        QCOMPARE(awaitTask(store.read("remember_me")), std::optional<QString>("true"));
        awaitTask(store.remove("remember_me"));
    }

    // Held jobs wait for their release, while another store's jobs go through the same service.
    void heldJobsWaitForTheirRelease() {
        KeychainSecureStore held("ask-wembra-ai-test-" + QUuid::createUuid().toString());
        KeychainSecureStore other("ask-wembra-ai-test-" + QUuid::createUuid().toString());
        held.holdJobs();
        std::optional<std::optional<QString>> heldRead;
        auto reading = [](KeychainSecureStore& store,
                          std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            out = co_await store.read("remember_me");
        }(held, heldRead);
        awaitTask(other.write("remember_me", "true"));
        QCOMPARE(awaitTask(other.read("remember_me")), std::optional<QString>("true"));
        QVERIFY(!heldRead);
        held.releaseJobs();
        QTRY_VERIFY(heldRead.has_value());
        QCOMPARE(*heldRead, std::nullopt);
        awaitTask(other.remove("remember_me"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "test_keychain_store.moc"
