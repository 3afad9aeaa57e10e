#pragma once

#include "core/app_error.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// The platform's secret store for the current user. A failing operation raises AppError; a
// missing entry reads as nothing and removing it is not a failure.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The platform store cannot or will not keep entries: no secret service, a cancelled password
// prompt, a locked or missing collection. The program then keeps its entries in memory for the
// run (FallbackSecureStore) instead of failing.
class SecureStoreRefused : public TransportError {
public:
    using TransportError::TransportError;
};
