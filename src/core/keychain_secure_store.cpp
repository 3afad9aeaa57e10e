#include "core/keychain_secure_store.h"

#include "core/app_error.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <cstdio>

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {}

KeychainSecureStore::~KeychainSecureStore() = default;

KeychainSecureStore& KeychainSecureStore::instance() {
    static KeychainSecureStore store;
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

MemorySecureStore* KeychainSecureStore::fallback() {
    if (!m_checked) {
        m_checked = true;
        if (!backendReachable()) {
            std::fputs("warning: no secret service is reachable; the sign-in is kept for this "
                       "run only\n",
                       stderr);
            m_fallback = std::make_unique<MemorySecureStore>();
        }
    }
    return m_fallback.get();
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

[[noreturn]] void raise(const QKeychain::Job& job) {
    throw TransportError(QStringLiteral("Secure store: ") + job.errorString());
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    if (MemorySecureStore* memory = fallback())
        co_return co_await memory->read(key);
    const auto job = co_await finish(makeJob<QKeychain::ReadPasswordJob>(m_service, key));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        raise(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    if (MemorySecureStore* memory = fallback()) {
        co_await memory->write(key, value);
        co_return;
    }
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job = co_await finish(std::move(job));
    if (job->error() != QKeychain::NoError)
        raise(*job);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    if (MemorySecureStore* memory = fallback()) {
        co_await memory->remove(key);
        co_return;
    }
    const auto job = co_await finish(makeJob<QKeychain::DeletePasswordJob>(m_service, key));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        raise(*job);
}
