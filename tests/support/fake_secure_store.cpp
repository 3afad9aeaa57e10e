#include "support/fake_secure_store.h"

#include "core/app_error.h"
#include "core/task_utils.h"

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
    log.append(QStringLiteral("read ") + key);
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    const auto it = entries.constFind(key);
    co_return it == entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> FakeSecureStore::write(QString key, QString value) {
    log.append(QStringLiteral("write %1=%2").arg(key, value));
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    if (refusesWrites)
        throw SecureStoreRefused(QStringLiteral("the secret service refused: prompt dismissed"));
    if (failingWrites.contains(key))
        throw TransportError(QStringLiteral("store write failed"));
    entries.insert(key, value);
}

QCoro::Task<> FakeSecureStore::remove(QString key) {
    log.append(QStringLiteral("remove ") + key);
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    if (failingRemoves.contains(key))
        throw TransportError(QStringLiteral("store delete failed"));
    entries.remove(key);
}
