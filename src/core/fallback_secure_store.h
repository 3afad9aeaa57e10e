#pragma once

#include "core/memory_secure_store.h"
#include "core/secure_store.h"

#include <memory>

// The platform store until it refuses; from the first refusal on, every entry lives in memory
// for the rest of the run, with one warning on stderr. Sign-in still works, staying signed in
// across runs does not. There is never a file or plain-text fallback.
class FallbackSecureStore : public SecureStore {
public:
    explicit FallbackSecureStore(SecureStore& platform);
    ~FallbackSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool inMemory() const { return m_memory != nullptr; }

private:
    void fallBack(const SecureStoreRefused& refusal);

    SecureStore& m_platform;
    std::unique_ptr<MemorySecureStore> m_memory;
};
