#include "core/fallback_secure_store.h"

#include <QStringList>

#include <cstdio>

FallbackSecureStore::FallbackSecureStore(SecureStore& platform, preferences::Opener openPreferences)
    : m_platform(platform)
    , m_openPreferences(std::move(openPreferences)) {
    m_start.close();
}

FallbackSecureStore::~FallbackSecureStore() = default;

QCoro::Task<> FallbackSecureStore::started() {
    if (!m_starting) {
        m_starting = true;
        co_await removeLeftovers();
        m_start.open();
    }
    co_await m_start.passed();
}

QCoro::Task<> FallbackSecureStore::removeLeftovers() {
    const QStringList names = m_openPreferences()->value(kPendingRemovalsKey).toStringList();
    m_pending = QSet<QString>(names.cbegin(), names.cend());
    for (const QString& key : names) {
        if (m_memory)
            break;
        try {
            co_await m_platform.remove(key);
            learn(key, std::nullopt);
            setPending(key, false);
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        } catch (const std::exception&) {
            // Left for the next run; in this one the entry reads as missing.
        }
    }
}

void FallbackSecureStore::fallBack(const SecureStoreRefused& refusal) {
    // Operations in flight together may all be refused; the user hears of it once.
    if (m_memory)
        return;
    std::fprintf(stderr, "warning: %s; the sign-in is kept for this run only\n",
                 qPrintable(refusal.text()));
    m_memory = m_known;
    for (const QString& key : std::as_const(m_pending))
        m_memory->insert(key, std::nullopt);
}

void FallbackSecureStore::learn(const QString& key, std::optional<QString> value) {
    // An answer that comes after the refusal fills in what the memory has not heard of; what
    // the memory was told since stands.
    if (!m_memory)
        m_known.insert(key, std::move(value));
    else if (!m_memory->contains(key))
        m_memory->insert(key, std::move(value));
}

void FallbackSecureStore::setPending(const QString& key, bool pending) {
    if (m_pending.contains(key) == pending)
        return;
    if (pending)
        m_pending.insert(key);
    else
        m_pending.remove(key);
    QStringList names(m_pending.cbegin(), m_pending.cend());
    names.sort();
    // Should the preferences not be writable, this run still keeps the entry from use.
    const std::unique_ptr<QSettings> settings = m_openPreferences();
    if (names.isEmpty())
        settings->remove(kPendingRemovalsKey);
    else
        settings->setValue(kPendingRemovalsKey, names);
    settings->sync();
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key) {
    co_await started();
    if (!m_memory) {
        if (m_pending.contains(key))
            co_return std::nullopt;
        try {
            std::optional<QString> value = co_await m_platform.read(key);
            learn(key, value);
            co_return value;
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        }
    }
    co_return m_memory->value(key);
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value) {
    co_await started();
    if (!m_memory) {
        try {
            co_await m_platform.write(key, value);
            if (m_memory)
                m_memory->insert(key, value);
            else
                m_known.insert(key, value);
            // Whatever the platform store still held under the name is overwritten.
            setPending(key, false);
            co_return;
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        }
    }
    m_memory->insert(key, value);
}

QCoro::Task<> FallbackSecureStore::remove(QString key) {
    co_await started();
    // Named before the platform store is asked: the entry reads as missing from now on, also
    // for a later run should this one end before the platform store answers.
    setPending(key, true);
    const bool inMemory = m_memory.has_value();
    if (inMemory)
        m_memory->insert(key, std::nullopt);
    try {
        if (inMemory)
            co_await m_platform.removeWithoutPrompt(key);
        else
            co_await m_platform.remove(key);
    } catch (const SecureStoreRefused& refusal) {
        fallBack(refusal);
        m_memory->insert(key, std::nullopt);
        throw;
    }
    learn(key, std::nullopt);
    setPending(key, false);
}
