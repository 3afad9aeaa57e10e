#include "core/keychain_secure_store.h"

#include "core/fallback_secure_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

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
    static FallbackSecureStore store(programKeychain());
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
        throw SecureStoreRefused(QStringLiteral("no secret service is reachable"));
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

// The service answered but could not do what was asked; everything else that goes wrong (no
// backend, a denied or cancelled prompt, a locked or missing collection, which libsecret
// reports as OtherError or, for a write, EntryNotFound) is the store refusing.
[[noreturn]] void raise(const QKeychain::Job& job) {
    if (job.error() == QKeychain::CouldNotDeleteEntry)
        throw TransportError(QStringLiteral("Secure store: ") + job.errorString());
    throw SecureStoreRefused(QStringLiteral("the secret service refused: ") + job.errorString());
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    co_await m_jobs.passed();
    requireBackend();
    const auto job = co_await finish(makeJob<QKeychain::ReadPasswordJob>(m_service, key));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        raise(*job);
    co_return job->textData();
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
    const auto job = co_await finish(makeJob<QKeychain::DeletePasswordJob>(m_service, key));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        raise(*job);
}
