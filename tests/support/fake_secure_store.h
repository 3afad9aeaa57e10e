#pragma once

#include "core/secure_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// An in-memory secret store whose operations can be made to fail or to take time.
class FakeSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QHash<QString, QString> entries;
    QSet<QString> failingRemoves;
    QSet<QString> failingWrites;
    bool refusesWrites = false; // every write raises SecureStoreRefused, as a keyring that says no
    int delayMs = 0;            // > 0: every operation finishes later, on the event loop
    QStringList log;            // "read key", "write key=value", "remove key"
};
