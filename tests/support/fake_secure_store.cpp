/*
 * Implements the secret store in memory for tests. Every operation first appends a line to the
 * log, then optionally waits, then checks its failure switches in a fixed order, and only then
 * touches entries. The switch order decides which error a test sees when several are set.
 */
#include "support/fake_secure_store.h"

#include "core/app_error.h"
#include "core/task_utils.h"

// Order: log, beforeRead, delay, failingReads, lookup, then locked; a locked store therefore
// returns nullopt for an absent key and refuses only for an entry it holds.
QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
    log.append(QStringLiteral("read ") + key);
    if (beforeRead)
        co_await beforeRead();
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    if (failingReads.contains(key))
        throw TransportError(QStringLiteral("store read failed"));
    const auto it = entries.constFind(key);
    if (it == entries.cend())
        co_return std::nullopt;
    if (locked)
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    co_return *it;
}

QCoro::Task<> FakeSecureStore::write(QString key, QString value) {
    // The value is logged too, so tests can assert exactly what was written.
    log.append(QStringLiteral("write %1=%2").arg(key, value));
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    // refusesWrites is checked before locked, and both before failingWrites, so a refusal wins
    // over a transport error.
    if (refusesWrites)
        throw SecureStoreRefused(QStringLiteral("the secret service refused: prompt dismissed"));
    if (locked)
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    if (failingWrites.contains(key))
        throw TransportError(QStringLiteral("store write failed"));
    // insert replaces any earlier value for the key.
    entries.insert(key, value);
}

// remove and removeWithoutPrompt differ only in the log line; both share removeEntry.
QCoro::Task<> FakeSecureStore::remove(QString key) {
    log.append(QStringLiteral("remove ") + key);
    co_await removeEntry(std::move(key));
}

QCoro::Task<> FakeSecureStore::removeWithoutPrompt(QString key) {
    log.append(QStringLiteral("remove %1 without prompt").arg(key));
    co_await removeEntry(std::move(key));
}

QCoro::Task<> FakeSecureStore::removeEntry(QString key) {
    if (delayMs > 0)
        co_await delay(std::chrono::milliseconds(delayMs));
    if (failingRemoves.contains(key))
        throw TransportError(QStringLiteral("store delete failed"));
    // A locked store refuses only when the key is present; removing an absent key succeeds.
    if (locked && entries.contains(key))
        throw SecureStoreRefused(SecureStoreRefused::kLocked);
    entries.remove(key);
}
