#pragma once

#include "core/memory_secure_store.h"
#include "core/secure_store.h"

#include <memory>

// The platform keychain (the Secret Service on Linux). When no secret service is reachable at
// all, entries live in memory for this run: sign-in works, staying signed in cannot. There is
// never a file or plain-text fallback.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("ask-wembra-ai"));
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The program's store, shared by everything that reads the sign-in (one in-memory fallback).
    static KeychainSecureStore& instance();

    // Whether a secret service answers on the session bus.
    static bool backendReachable();

private:
    MemorySecureStore* fallback();

    QString m_service;
    std::unique_ptr<MemorySecureStore> m_fallback;
    bool m_checked = false;
};
