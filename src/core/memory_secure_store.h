/*
 * The in-memory store inherits removeWithoutPrompt from SecureStore, where it only calls remove.
 */
#pragma once

#include "core/secure_store.h"

#include <QHash>

// Entries kept for this run only.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QHash<QString, QString> m_entries;
};
