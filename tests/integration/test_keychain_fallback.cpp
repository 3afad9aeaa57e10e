#include "core/fallback_secure_store.h"
#include "core/keychain_secure_store.h"
#include "support/fake_secure_store.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"
#include "support/temp_preferences.h"

#include <QCoreApplication>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QStringList warnings(StderrCapture& capture) {
    return capture.lines().filter("the sign-in is kept for this run only");
}

const QString kToken = QStringLiteral("a.b.c");

} // namespace

// Without a secret service, or with one that refuses, the program's store keeps entries in
// memory for the run and says so once.
class TestKeychainFallback : public QObject {
    Q_OBJECT

    std::optional<TempPreferences> m_preferences;

    QStringList pendingRemovals() const {
        return m_preferences->open()
            ->value(FallbackSecureStore::kPendingRemovalsKey)
            .toStringList();
    }

private slots:
    void init() { m_preferences.emplace(); }

    void keepsEntriesInMemoryWithoutAService() {
        QVERIFY(!KeychainSecureStore::backendReachable());
        KeychainSecureStore keychain("ask-wembra-ai-fallback-test");
        QVERIFY_THROWS_EXCEPTION(SecureStoreRefused, awaitTask(keychain.read("jwt_token")));
        StderrCapture capture;
        FallbackSecureStore store(keychain, m_preferences->opener());
        awaitTask(store.write("jwt_token", "a.b.c"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("a.b.c"));
        // Nothing was ever kept outside this run, so the removal is complete.
        awaitTask(store.remove("jwt_token"));
        QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
        QVERIFY(pendingRemovals().isEmpty());
        QCOMPARE(warnings(capture),
                 QStringList("warning: there is no keyring (no secret service answers); the "
                             "sign-in is kept for this run only"));
    }

    // A held keychain finds out that there is no service only once released, so the restore of
    // a sign-in at start ends after the first frame (the splash) even without a keychain.
    void aHeldKeychainRefusesOnlyOnceReleased() {
        KeychainSecureStore keychain("ask-wembra-ai-fallback-test");
        keychain.holdJobs();
        StderrCapture capture;
        FallbackSecureStore store(keychain, m_preferences->opener());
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
        FallbackSecureStore store(keyring, m_preferences->opener());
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
        FallbackSecureStore store(keyring, m_preferences->opener());
        QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(store.write("jwt_token", "a.b.c")));
        QVERIFY(!store.inMemory());
        awaitTask(store.write("remember_me", "true"));
        QCOMPARE(keyring.entries.value("remember_me"), QStringLiteral("true"));
    }

    // One store of truth per run: what the keyring held or was given before a refusal in the
    // middle of the run stays readable, and a removal made in memory afterwards is one: the
    // entry is gone from the run, and as the keyring still holds it (locked) the removal fails,
    // with the entry's name kept for the next run, which removes it.
    void aRefusalMidRunKeepsWhatTheRunHeld_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<std::optional<QString>>("rememberAfter");
        const std::optional<QString> kept(QStringLiteral("true"));
        QTest::newRow("a read") << "read" << kept;
        QTest::newRow("a write") << "write" << kept;
        QTest::newRow("a removal") << "remove" << std::optional<QString>();
    }
    void aRefusalMidRunKeepsWhatTheRunHeld() {
        QFETCH(QString, refused);
        QFETCH(std::optional<QString>, rememberAfter);
        FakeSecureStore keyring;
        StderrCapture capture;
        {
            FallbackSecureStore store(keyring, m_preferences->opener());
            awaitTask(store.write("jwt_token", kToken));
            awaitTask(store.write("remember_me", "true"));
            keyring.locked = true;
            if (refused == QLatin1String("read"))
                QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>(kToken));
            else if (refused == QLatin1String("write"))
                awaitTask(store.write("welcome_seen", "true"));
            else
                QVERIFY_THROWS_EXCEPTION(SecureStoreRefused,
                                         awaitTask(store.remove("remember_me")));
            QVERIFY(store.inMemory());
            QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>(kToken));
            QCOMPARE(awaitTask(store.read("remember_me")), rememberAfter);

            keyring.log.clear();
            QVERIFY_THROWS_EXCEPTION(SecureStoreRefused, awaitTask(store.remove("jwt_token")));
            QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
            QVERIFY(pendingRemovals().contains("jwt_token"));
            // Asked without a prompt: the user already said no once in this run.
            QCOMPARE(keyring.log, QStringList("remove jwt_token without prompt"));
            QCOMPARE(keyring.entries.value("jwt_token"), kToken);
        }
        QCOMPARE(warnings(capture),
                 QStringList("warning: the keyring is locked and its password prompt was "
                             "cancelled; the sign-in is kept for this run only"));

        keyring.locked = false;
        FallbackSecureStore nextRun(keyring, m_preferences->opener());
        QCOMPARE(awaitTask(nextRun.read("jwt_token")), std::nullopt);
        QVERIFY(!keyring.entries.contains("jwt_token"));
        QVERIFY(pendingRemovals().isEmpty());
        QVERIFY(!nextRun.inMemory());
    }

    // A removal that the keyring does not carry out fails to its caller; the entry reads as
    // missing from then on, and the next run removes it first, or, should the keyring still not
    // let it, keeps it from use for one more run.
    void removalsThatDoNotReachTheKeyring_data() {
        QTest::addColumn<QString>("keyringSays");
        QTest::addColumn<bool>("nextRunLets");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("locked, unlocked by the next run") << "locked" << true;
        QTest::newRow("locked, still locked") << "locked" << false;
        QTest::newRow("failure, none in the next run") << "failure" << true;
        QTest::newRow("failure, again in the next run") << "failure" << false;
    }
    void removalsThatDoNotReachTheKeyring() {
        QFETCH(QString, keyringSays);
        QFETCH(bool, nextRunLets);
        FakeSecureStore keyring;
        keyring.entries = {{"jwt_token", kToken}, {"remember_me", "true"}};
        const auto refuse = [&keyring, &keyringSays](bool refusing) {
            keyring.locked = refusing && keyringSays == QLatin1String("locked");
            keyring.failingRemoves.clear();
            if (refusing && keyringSays == QLatin1String("failure"))
                keyring.failingRemoves = {"jwt_token"};
        };
        const bool removes = keyringSays == QLatin1String("yes");
        {
            FallbackSecureStore store(keyring, m_preferences->opener());
            QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>(kToken));
            refuse(true);
            if (removes)
                awaitTask(store.remove("jwt_token"));
            else if (keyringSays == QLatin1String("locked"))
                QVERIFY_THROWS_EXCEPTION(SecureStoreRefused, awaitTask(store.remove("jwt_token")));
            else
                QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(store.remove("jwt_token")));
            QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
            QCOMPARE(keyring.entries.contains("jwt_token"), !removes);
            QCOMPARE(pendingRemovals(), removes ? QStringList() : QStringList("jwt_token"));
        }

        refuse(!nextRunLets);
        keyring.log.clear();
        FallbackSecureStore nextRun(keyring, m_preferences->opener());
        QCOMPARE(awaitTask(nextRun.read("jwt_token")), std::nullopt);
        QCOMPARE(awaitTask(nextRun.read("remember_me")),
                 keyringSays == QLatin1String("locked") && !nextRunLets
                     ? std::nullopt
                     : std::optional<QString>("true"));
        const bool gone = removes || nextRunLets;
        QCOMPARE(keyring.entries.contains("jwt_token"), !gone);
        QCOMPARE(pendingRemovals(), gone ? QStringList() : QStringList("jwt_token"));
        // The next run's first step, before anything it was asked.
        QCOMPARE(keyring.log.value(0), removes ? "read jwt_token" : "remove jwt_token");
    }

    // The name is written down before the keyring is asked, so a run that ends while the
    // keyring's prompt is up leaves it behind.
    void theNameIsKeptBeforeTheKeyringIsAsked() {
        FakeSecureStore keyring;
        keyring.entries = {{"jwt_token", kToken}};
        keyring.delayMs = 20;
        FallbackSecureStore store(keyring, m_preferences->opener());
        QCOMPARE(awaitTask(store.read("remember_me")), std::nullopt);
        auto removal = store.remove("jwt_token");
        QCOMPARE(pendingRemovals(), QStringList("jwt_token"));
        QVERIFY(keyring.entries.contains("jwt_token"));
        awaitTask(std::move(removal));
        QVERIFY(pendingRemovals().isEmpty());
        QVERIFY(!keyring.entries.contains("jwt_token"));
    }

    // A new value written to the keyring replaces the one whose removal failed: the next run
    // reads it, and removes nothing.
    void aWriteReplacesAnEntryAwaitingRemoval() {
        FakeSecureStore keyring;
        keyring.entries = {{"jwt_token", kToken}};
        keyring.failingRemoves = {"jwt_token"};
        {
            FallbackSecureStore store(keyring, m_preferences->opener());
            QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(store.remove("jwt_token")));
            awaitTask(store.write("jwt_token", "d.e.f"));
            QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>("d.e.f"));
            QVERIFY(pendingRemovals().isEmpty());
        }
        FallbackSecureStore nextRun(keyring, m_preferences->opener());
        QCOMPARE(awaitTask(nextRun.read("jwt_token")), std::optional<QString>("d.e.f"));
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
