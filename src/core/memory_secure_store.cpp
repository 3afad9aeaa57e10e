/*
 * Keeps entries in a hash for the run only; no operation suspends, so each finishes as soon as it
 * is awaited.
 */
#include "core/memory_secure_store.h"

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    const auto it = m_entries.constFind(key);
    co_return it == m_entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    // Removing a missing key does nothing, which is what SecureStore asks for.
    m_entries.remove(key);
    co_return;
}
