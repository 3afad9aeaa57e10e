#pragma once

#include "core/json.h"
#include "core/user.h"

#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <optional>

class Clock;
class ReminderScheduler;
class SecureStore;

// The one sign-in state of the program: the access token, the signed-in user and what the
// screens read about the user's firm. Every change that screens must follow is announced
// through changed().
class AuthProvider : public QObject {
    Q_OBJECT

public:
    struct Services {
        SecureStore& store;
        const Clock& clock;
        ReminderScheduler& scheduler;
    };

    // Starts restoring a remembered sign-in at once, so isLoading() is already true on return.
    explicit AuthProvider(Services services, QObject* parent = nullptr);
    ~AuthProvider() override;

    // The program's instance, created on first use with the platform's store.
    static AuthProvider& instance();

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& jwtToken() const { return m_jwtToken; }
    bool rememberMe() const { return m_rememberMe; }
    bool leadOfTenant() const { return m_leadOfTenant; }
    UserType userType() const { return m_userType; }
    const std::optional<Json>& sourceAuthorisations() const { return m_sourceAuthorisations; }
    const std::optional<Json>& companyDetails() const { return m_companyDetails; }
    std::optional<bool> dataSourcesConnected() const { return m_dataSourcesConnected; }
    std::optional<bool> profileComplete() const { return m_profileComplete; }
    std::optional<qint64> unpermittedUserCount() const { return m_unpermittedUserCount; }
    std::optional<bool> tenantSetupPending() const { return m_tenantSetupPending; }
    std::optional<bool> initStateNotified() const { return m_initStateNotified; }
    const std::optional<QString>& tenantUuid() const { return m_tenantUuid; }
    bool welcomeSeen() const { return m_welcomeSeen; }
    const std::optional<User>& user() const { return m_user; }

    // Keeps the token from the sign-in routine and loads the user's details.
    QCoro::Task<> login(QString token, bool rememberMe);
    // Signs out even when the store cannot remove the kept sign-in; then announces
    // storedSignInKept() once the sign-out is through.
    QCoro::Task<> logout();
    // Loads profile, sources and lead details; signs the user out when they cannot be loaded or
    // the token has been revoked.
    QCoro::Task<> fetchUserDetails();
    void markDataSourcesConnected();
    void markProfileComplete();
    void checkUserSetupComplete();
    QCoro::Task<> markWelcomeAsSeen();
    void markInitStateNotified();
    // Reloads only the source authorization map; failures reach the caller.
    QCoro::Task<> updateDatasourceAuth();

signals:
    void changed();
    // A sign-out could not remove the sign-in kept in the secure store (the keyring is locked,
    // say). The store keeps it from use; the user should hear of it.
    void storedSignInKept();

private:
    QCoro::Task<> _initAuthState();
    // Ends a restore or sign-in; a sign-out still under way keeps the loading flag.
    void finishLoading();
    void startLogout();
    void applyLeadDetails(const Json& details);

    SecureStore& m_store;
    const Clock& m_clock;
    ReminderScheduler& m_scheduler;

    bool m_isLoading = false;
    int m_signOutsRunning = 0;
    std::optional<QString> m_jwtToken;
    bool m_rememberMe = false;
    bool m_leadOfTenant = false;
    UserType m_userType = UserType::client;
    std::optional<Json> m_sourceAuthorisations;
    std::optional<Json> m_companyDetails;
    std::optional<bool> m_dataSourcesConnected;
    std::optional<bool> m_profileComplete;
    std::optional<qint64> m_unpermittedUserCount;
    std::optional<bool> m_tenantSetupPending;
    std::optional<bool> m_initStateNotified;
    std::optional<QString> m_tenantUuid;
    bool m_welcomeSeen = false;
    std::optional<User> m_user;
};
