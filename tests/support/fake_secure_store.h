#pragma once

#include "core/secure_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

// An in-memory secret store whose operations can be made to fail or to take time.
class FakeSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeWithoutPrompt(QString key) override;

    QHash<QString, QString> entries;
    QSet<QString> failingReads;
    QSet<QString> failingRemoves;
    QSet<QString> failingWrites;
    bool refusesWrites = false; // every write raises SecureStoreRefused, as a keyring that says no
    // As a locked keyring whose unlock prompt is cancelled: reading or removing an entry it
    // holds, and every write, raise SecureStoreRefused; its entries stay.
    bool locked = false;
    int delayMs = 0; // > 0: every operation finishes later, on the event loop
    std::function<QCoro::Task<>()> beforeRead; // awaited by every read first, when set
    QStringList log; // "read key", "write key=value", "remove key", "remove key without prompt"

private:
    QCoro::Task<> removeEntry(QString key);
};
