#include "core/fallback_secure_store.h"
#include "core/keychain_secure_store.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"
#include "support/temp_preferences.h"
#include "support/test_tokens.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretService = QStringLiteral("org.freedesktop.Secret.Service");
const QString kProfilePath = QStringLiteral("/api/v1/app/user/profile/");
const QString kClientPath = QStringLiteral("/api/v1/core/client/datasources/");

// The keyring's prompts, as a user who presses Cancel on each: gnome-keyring shows them through
// the system prompter on the session bus, which this stands in for.
class CancellingPrompter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")

public:
    int prompts = 0;

public slots:
    void BeginPrompting(const QDBusObjectPath& callback) {
        answerLater(callback, "PromptReady", {QString(), QVariantMap(), QString()});
    }
    void PerformPrompt(const QDBusObjectPath& callback, const QString&, const QVariantMap&,
                       const QString&) {
        ++prompts;
        answerLater(callback, "PromptReady", {QStringLiteral("no"), QVariantMap(), QString()});
    }
    void StopPrompting(const QDBusObjectPath& callback) { answerLater(callback, "PromptDone", {}); }

private:
    // The keyring takes the answer only after this call's own reply.
    void answerLater(const QDBusObjectPath& callback, const char* method, QVariantList arguments) {
        QDBusMessage answer = QDBusMessage::createMethodCall(
            message().service(), callback.path(),
            QStringLiteral("org.gnome.keyring.internal.Prompter.Callback"),
            QString::fromLatin1(method));
        answer.setArguments(arguments);
        QTimer::singleShot(0, this, [answer] { QDBusConnection::sessionBus().asyncCall(answer); });
    }
};

// A call to the Secret Service, waited for on the event loop (the keyring may call the
// prompter meanwhile).
QDBusMessage callSecrets(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kSecrets, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 10000))
        qFatal("the secret service did not answer %s", qPrintable(method));
    return pending.reply();
}

QDBusObjectPath defaultCollection() {
    const QDBusMessage reply = callSecrets(
        kSecretsPath, kSecretService, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    return qdbus_cast<QDBusObjectPath>(reply.arguments().value(0));
}

void lock() {
    const QDBusMessage locked =
        callSecrets(kSecretsPath, kSecretService, QStringLiteral("Lock"),
                    {QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()})});
    QCOMPARE(locked.type(), QDBusMessage::ReplyMessage);
}

// Unlocks the keyring with its password (the one scripts/with-secret-service gave it), as the
// keyring's own unlock at login does, without a prompt.
void unlock() {
    const QDBusMessage session =
        callSecrets(kSecretsPath, kSecretService, QStringLiteral("OpenSession"),
                    {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    QCOMPARE(session.type(), QDBusMessage::ReplyMessage);
    QDBusArgument password;
    password.beginStructure();
    password << qdbus_cast<QDBusObjectPath>(session.arguments().value(1)) << QByteArray()
             << QByteArrayLiteral("test") << QStringLiteral("text/plain");
    password.endStructure();
    const QDBusMessage unlocked = callSecrets(
        kSecretsPath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"),
        {QVariant::fromValue(defaultCollection()), QVariant::fromValue(password)});
    QVERIFY2(unlocked.type() == QDBusMessage::ReplyMessage, qPrintable(unlocked.errorMessage()));
}

QString lockedWarning() {
    return QStringLiteral("warning: the keyring is locked and its password prompt was cancelled; "
                          "the sign-in is kept for this run only");
}

} // namespace

// The keychain against a real secret service (gnome-keyring on a session bus of its own) that is
// locked and whose prompts the user cancels: refusals are failures, never missing entries, and
// a sign-out that cannot remove the kept sign-in says so and keeps it from the next start.
// The functions run in order: the last removes the keyring's collection.
class TestKeychainRefusals : public QObject {
    Q_OBJECT

    CancellingPrompter m_prompter;
    const QString m_service = QStringLiteral("ask-wembra-ai-refusals-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces);

    enum class Outcome { value, missing, refused, done };

private slots:
    void initTestCase() {
        QVERIFY2(KeychainSecureStore::backendReachable(), "run inside scripts/with-secret-service");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/gnome/keyring/Prompter"), &m_prompter,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.gnome.keyring.SystemPrompter")));
        KeychainSecureStore keychain(m_service);
        awaitTask(keychain.write("held", "a.b.c"));
        QCOMPARE(awaitTask(keychain.read("held")), std::optional<QString>("a.b.c"));
        QCOMPARE(m_prompter.prompts, 0);
    }

    // Signed in with "Remember me" while the keyring was open, then locked: the user cancels
    // each unlock prompt, whether the first comes at the sign-out or at an earlier read of the
    // token. The run signs out, the user is told, and the next start, whose prompt is cancelled
    // too, starts signed out without using the kept token.
    void signOutFromALockedKeyring_data() {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<int>("signOutPrompts");
        QTest::newRow("locked at the sign-out") << false << 1;
        QTest::newRow("refused before the sign-out") << true << 0;
    }
    void signOutFromALockedKeyring() {
        QFETCH(bool, readFirst);
        QFETCH(int, signOutPrompts);
        unlock();
        ServiceFixture rest;
        rest.service.on("GET", kProfilePath, ScriptedResponse::json(200, R"({"user_type":30})"));
        rest.service.on("GET", kClientPath,
                        ScriptedResponse::json(200, R"({"datasource_auth":{}})"));
        TempPreferences preferences;
        FakeClock clock;
        NotificationScheduler scheduler;
        const QString service = m_service + QStringLiteral("-") + QTest::currentDataTag();
        const QString token = makeJwt(
            {{"exp", clock.seconds() + 3600}, {"iat", clock.seconds() - 60}, {"name", "Ana Lee"}});
        StderrCapture capture;
        {
            KeychainSecureStore keychain(service);
            FallbackSecureStore store(keychain, preferences.opener());
            AuthProvider auth({store, clock, scheduler});
            QTRY_VERIFY(!auth.isLoading());
            awaitTask(auth.login(token, true));
            QCOMPARE(auth.jwtToken(), std::optional<QString>(token));
            QCOMPARE(awaitTask(keychain.read("remember_me")), std::optional<QString>("true"));

            lock();
            int before = m_prompter.prompts;
            if (readFirst) {
                // What the run held stays in use once the keyring refuses.
                QCOMPARE(awaitTask(store.read("jwt_token")), std::optional<QString>(token));
                QCOMPARE(m_prompter.prompts - before, 1);
                before = m_prompter.prompts;
            }
            QSignalSpy kept(&auth, &AuthProvider::storedSignInKept);
            awaitTask(auth.logout());
            QVERIFY(!auth.jwtToken());
            QVERIFY(!auth.isLoading());
            QCOMPARE(kept.count(), 1);
            QCOMPARE(m_prompter.prompts - before, signOutPrompts);
            QCOMPARE(awaitTask(store.read("jwt_token")), std::nullopt);
        }
        const int profileLoads = int(rest.service.requestsTo(kProfilePath).size());
        {
            const int before = m_prompter.prompts;
            KeychainSecureStore keychain(service);
            FallbackSecureStore store(keychain, preferences.opener());
            AuthProvider auth({store, clock, scheduler});
            QTRY_VERIFY(!auth.isLoading());
            QVERIFY(!auth.jwtToken());
            QVERIFY(!auth.rememberMe());
            QCOMPARE(int(rest.service.requestsTo(kProfilePath).size()), profileLoads);
            QCOMPARE(m_prompter.prompts - before, 1);
        }
        // The keyring's own words ("Object does not exist at path ...") never reach the user.
        QCOMPARE(capture.lines().filter("warning:"),
                 QStringList({lockedWarning(), lockedWarning()}));
        QVERIFY(!capture.lines().join('\n').contains(token));
    }

    // Each operation on the locked keyring: an entry it holds is refused, with the prompt that
    // the operation brings (none for a removal without prompt); a missing entry is missing.
    void aLockedKeyring_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("prompts");
        const int missing = int(Outcome::missing);
        const int refused = int(Outcome::refused);
        const int done = int(Outcome::done);
        QTest::newRow("read an entry it holds") << "read"
                                                << "held" << refused << 1;
        QTest::newRow("read a missing entry") << "read"
                                              << "absent" << missing << 0;
        QTest::newRow("remove an entry it holds") << "remove"
                                                  << "held" << refused << 1;
        QTest::newRow("remove it without prompt") << "quiet"
                                                  << "held" << refused << 0;
        QTest::newRow("remove a missing entry") << "remove"
                                                << "absent" << done << 0;
        QTest::newRow("write") << "write"
                               << "held" << refused << 1;
    }
    void aLockedKeyring() {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(int, outcome);
        QFETCH(int, prompts);
        lock();
        KeychainSecureStore keychain(m_service);
        const int before = m_prompter.prompts;
        Outcome got = Outcome::done;
        try {
            if (operation == QLatin1String("read"))
                got = awaitTask(keychain.read(key)) ? Outcome::value : Outcome::missing;
            else if (operation == QLatin1String("remove"))
                awaitTask(keychain.remove(key));
            else if (operation == QLatin1String("quiet"))
                awaitTask(keychain.removeWithoutPrompt(key));
            else
                awaitTask(keychain.write(key, "d.e.f"));
        } catch (const SecureStoreRefused& refusal) {
            got = Outcome::refused;
            QCOMPARE(refusal.text(), SecureStoreRefused::kLocked);
        }
        QCOMPARE(int(got), outcome);
        QCOMPARE(m_prompter.prompts - before, prompts);
        // Whatever was asked, the entry it holds stays, still locked.
        QVERIFY_THROWS_EXCEPTION(SecureStoreRefused,
                                 awaitTask(keychain.removeWithoutPrompt("held")));
    }

    // Without a collection to keep entries in, a write is refused once the prompt to create
    // one is cancelled; reads and removals find nothing, as there is nothing.
    void noCollection() {
        const QDBusMessage deleted = callSecrets(
            defaultCollection().path(), QStringLiteral("org.freedesktop.Secret.Collection"),
            QStringLiteral("Delete"));
        QCOMPARE(deleted.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(defaultCollection().path(), QStringLiteral("/"));
        KeychainSecureStore keychain(m_service);
        const int before = m_prompter.prompts;
        try {
            awaitTask(keychain.write("jwt_token", "a.b.c"));
            QFAIL("the write went through");
        } catch (const SecureStoreRefused& refusal) {
            QCOMPARE(refusal.text(), SecureStoreRefused::kLockedOrMissing);
        }
        QCOMPARE(m_prompter.prompts - before, 1);
        QCOMPARE(awaitTask(keychain.read("jwt_token")), std::nullopt);
        awaitTask(keychain.remove("jwt_token"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainRefusals)
#include "test_keychain_refusals.moc"
