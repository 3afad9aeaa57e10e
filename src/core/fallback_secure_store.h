#pragma once

#include "core/gate.h"
#include "core/preferences.h"
#include "core/secure_store.h"

#include <QHash>
#include <QSet>

#include <optional>

// The platform store until it refuses; from the first refusal on, every entry lives in memory
// for the rest of the run, with one warning on stderr, and the platform store is asked nothing
// that could bring up a prompt. Sign-in still works, staying signed in across runs does not.
// There is never a file or plain-text fallback.
//
// One store of truth per run: the memory starts from what the platform store held or was given
// before the refusal, so what was stored earlier in the run stays readable and removable.
//
// A removal that does not reach the platform store (refused, or made in memory while the
// platform store still holds the entry) still fails to its caller. The entry's name, never its
// value, is kept in the preferences from just before each removal until it has gone: the entry
// reads as missing from then on, and the next run removes it before anything else is done.
class FallbackSecureStore : public SecureStore {
public:
    // The preferences entry that names what the platform store must still lose.
    static inline const QString kPendingRemovalsKey = QStringLiteral("secure_store_removals");

    FallbackSecureStore(SecureStore& platform, preferences::Opener openPreferences);
    ~FallbackSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool inMemory() const { return m_memory.has_value(); }

private:
    using Entries = QHash<QString, std::optional<QString>>;

    // Every operation waits for the removals left by an earlier run.
    QCoro::Task<> started();
    QCoro::Task<> removeLeftovers();
    void fallBack(const SecureStoreRefused& refusal);
    // What the platform store is now known to hold (nothing: known to hold no such entry).
    void learn(const QString& key, std::optional<QString> value);
    void setPending(const QString& key, bool pending);

    SecureStore& m_platform;
    preferences::Opener m_openPreferences;
    Entries m_known;
    std::optional<Entries> m_memory;
    QSet<QString> m_pending;
    bool m_starting = false;
    Gate m_start;
};
