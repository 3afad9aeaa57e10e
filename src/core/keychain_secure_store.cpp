#include "core/keychain_secure_store.h"

#include "core/fallback_secure_store.h"
#include "core/preferences.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>

#include <qcorodbus.h>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {}

KeychainSecureStore::~KeychainSecureStore() = default;

KeychainSecureStore& KeychainSecureStore::programKeychain() {
    static KeychainSecureStore keychain;
    return keychain;
}

SecureStore& KeychainSecureStore::instance() {
    static FallbackSecureStore store(programKeychain(), preferences::open);
    return store;
}

bool KeychainSecureStore::backendReachable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList services = {QStringLiteral("org.freedesktop.secrets"),
                                  QStringLiteral("org.kde.kwalletd6"),
                                  QStringLiteral("org.kde.kwalletd5")};
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    for (const QString& name : services) {
        if (bus.interface()->isServiceRegistered(name) ||
            (activatable.isValid() && activatable.value().contains(name)))
            return true;
    }
    return false;
}

void KeychainSecureStore::requireBackend() {
    if (!m_reachable)
        m_reachable = backendReachable();
    if (!*m_reachable)
        throw SecureStoreRefused(SecureStoreRefused::kNoKeyring);
}

namespace {

// Runs one keychain job to its end. Jobs start through a queued call, so the finished signal
// cannot fire before it is awaited.
template <typename JobT> QCoro::Task<std::unique_ptr<JobT>> finish(std::unique_ptr<JobT> job) {
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

template <typename JobT> std::unique_ptr<JobT> makeJob(const QString& service, const QString& key) {
    auto job = std::make_unique<JobT>(service);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// The service answered but could not do what was asked (a removal it failed), or it will not:
// a denied or cancelled prompt, a locked or missing collection, which libsecret reports as
// AccessDenied or, for a write to a missing collection, OtherError. Its own text ("Object does
// not exist at path ...") means nothing to a user who pressed Cancel, so the refusal gives ours.
[[noreturn]] void raise(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::CouldNotDeleteEntry:
        throw TransportError(QStringLiteral("Secure store: ") + job.errorString());
    case QKeychain::NoBackendAvailable:
        throw SecureStoreRefused(SecureStoreRefused::kNoKeyring);
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    default:
        throw SecureStoreRefused(SecureStoreRefused::kLockedOrMissing);
    }
}

// What the Secret Service holds under one entry, as it says without any prompt.
enum class Held { nothing, unlocked, locked, unknown };

// Unknown when no Secret Service answers: the keychain then works through another backend
// (KWallet's own), whose answers are taken as they are.
QCoro::Task<Held> heldEntry(QString service, QString key) {
    using Attributes = QMap<QString, QString>;
    [[maybe_unused]] static const auto registered = qDBusRegisterMetaType<Attributes>();
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes that QtKeychain's libsecret backend gives each of its entries.
    search << QVariant::fromValue(
        Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        co_return Held::unknown;
    const auto items = [&reply](int i) {
        return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(i));
    };
    if (!items(1).isEmpty())
        co_return Held::locked;
    co_return items(0).isEmpty() ? Held::nothing : Held::unlocked;
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    co_await m_jobs.passed();
    requireBackend();
    const auto job = co_await finish(makeJob<QKeychain::ReadPasswordJob>(m_service, key));
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    if (job->error() != QKeychain::EntryNotFound)
        raise(*job);
    // Also what a locked entry reads as once its unlock prompt was cancelled.
    if (co_await heldEntry(m_service, key) == Held::locked)
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    co_return std::nullopt;
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    co_await m_jobs.passed();
    requireBackend();
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job = co_await finish(std::move(job));
    if (job->error() != QKeychain::NoError)
        raise(*job);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    co_await m_jobs.passed();
    requireBackend();
    const Held held = co_await heldEntry(m_service, key);
    if (held == Held::nothing)
        co_return;
    // Reading a locked entry is what makes the keyring ask the user to unlock it; whatever the
    // answer, the removal then tells whether the entry went.
    if (held == Held::locked)
        (void)co_await finish(makeJob<QKeychain::ReadPasswordJob>(m_service, key));
    co_await deleteEntry(std::move(key));
}

QCoro::Task<> KeychainSecureStore::removeWithoutPrompt(QString key) {
    co_await m_jobs.passed();
    if (!m_reachable)
        m_reachable = backendReachable();
    // Without a secret service nothing was ever kept.
    if (!*m_reachable)
        co_return;
    // Awaited apart from the switch: GCC 12 resumes a freed frame after a co_await in its
    // condition.
    const Held held = co_await heldEntry(m_service, key);
    switch (held) {
    case Held::nothing:
        co_return;
    case Held::locked:
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    case Held::unlocked:
    case Held::unknown:
        break;
    }
    co_await deleteEntry(std::move(key));
}

QCoro::Task<> KeychainSecureStore::deleteEntry(QString key) {
    const auto job = co_await finish(makeJob<QKeychain::DeletePasswordJob>(m_service, key));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        raise(*job);
    // A locked entry stays, though the job ends without an error (or as "not found").
    const Held held = co_await heldEntry(m_service, key); // apart from the switch, as above
    switch (held) {
    case Held::locked:
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    case Held::unlocked:
        throw TransportError(QStringLiteral("Secure store: the entry is still there"));
    case Held::nothing:
    case Held::unknown:
        break;
    }
}
