#include "core/fallback_secure_store.h"

#include <cstdio>

FallbackSecureStore::FallbackSecureStore(SecureStore& platform)
    : m_platform(platform) {}

FallbackSecureStore::~FallbackSecureStore() = default;

void FallbackSecureStore::fallBack(const SecureStoreRefused& refusal) {
    // Operations in flight together may all be refused; the user hears of it once.
    if (m_memory)
        return;
    std::fprintf(stderr, "warning: %s; the sign-in is kept for this run only\n",
                 qPrintable(refusal.text()));
    m_memory = std::make_unique<MemorySecureStore>();
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key) {
    if (!m_memory) {
        try {
            co_return co_await m_platform.read(key);
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        }
    }
    co_return co_await m_memory->read(key);
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value) {
    if (!m_memory) {
        try {
            co_await m_platform.write(key, value);
            co_return;
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        }
    }
    co_await m_memory->write(key, value);
}

QCoro::Task<> FallbackSecureStore::remove(QString key) {
    if (!m_memory) {
        try {
            co_await m_platform.remove(key);
            co_return;
        } catch (const SecureStoreRefused& refusal) {
            fallBack(refusal);
        }
    }
    co_await m_memory->remove(key);
}
