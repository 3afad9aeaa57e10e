#pragma once

#include "core/app_error.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// The platform's secret store for the current user. A failing operation raises AppError; a
// missing entry reads as nothing and removing it is not a failure. An entry the store holds but
// will not give up (locked, its prompt cancelled) is a failure, never a missing entry.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // Removes the entry where that needs no prompt; raises SecureStoreRefused when the store
    // would have to ask the user first (it is locked), and keeps the entry.
    virtual QCoro::Task<> removeWithoutPrompt(QString key) { co_await remove(std::move(key)); }
};

// The platform store cannot or will not keep entries: no secret service, a cancelled password
// prompt, a locked or missing collection. The program then keeps its entries in memory for the
// run (FallbackSecureStore) instead of failing. The text says why in the user's words.
class SecureStoreRefused : public TransportError {
public:
    using TransportError::TransportError;

    static inline const QString kNoKeyring =
        QStringLiteral("there is no keyring (no secret service answers)");
    static inline const QString kLocked =
        QStringLiteral("the keyring is locked and its password prompt was cancelled");
    static inline const QString kLockedOrMissing =
        QStringLiteral("the keyring is locked or missing and its prompt was cancelled");
};
