#pragma once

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
