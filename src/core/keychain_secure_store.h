#pragma once

#include "core/gate.h"
#include "core/secure_store.h"

// The platform keychain (the Secret Service on Linux). When no secret service is reachable, or
// the one reachable will not keep or give up an entry (a cancelled password prompt, a locked or
// missing collection), an operation raises SecureStoreRefused; the program's store then falls
// back to memory for the run.
//
// The keychain's own answers do not tell a locked entry from a missing one: through libsecret a
// read whose unlock prompt was cancelled finishes as "not found", and a removal of a locked
// entry finishes without an error and without a prompt while the entry stays. So a read that
// finds nothing and every removal ask the Secret Service (without a prompt) what it still
// holds, and a removal of a locked entry first lets the keyring ask the user to unlock it.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("ask-wembra-ai"));
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeWithoutPrompt(QString key) override;

    // The program's store: the keychain behind the in-memory fallback, shared by everything
    // that reads the sign-in (so there is one fallback and one warning).
    static SecureStore& instance();
    // The keychain behind instance().
    static KeychainSecureStore& programKeychain();

    // Holds the keychain's jobs back until releaseJobs(): the program starts them once its
    // window is drawn, so asking the session bus for a secret service, loading its client and
    // opening a session with it (and any unlock prompt) come after the first frame. Without a
    // service, the refusal that makes the store fall back waits for the release too, so the
    // restore of a sign-in always ends after the first frame, drawn as the splash.
    void holdJobs() { m_jobs.close(); }
    void releaseJobs() { m_jobs.open(); }

    // Whether a secret service answers on the session bus.
    static bool backendReachable();

private:
    // Raises SecureStoreRefused when no secret service is reachable (asked once).
    void requireBackend();
    // Deletes the entry and makes sure that it is gone.
    QCoro::Task<> deleteEntry(QString key);

    QString m_service;
    std::optional<bool> m_reachable;
    Gate m_jobs;
};
