#pragma once

#include "datasources/handler_services.h"
#include "datasources/source_status.h"
#include "datasources/tenant_info.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;

// The connector of one data source: its names and logo, its status, and the operations the
// source pages call. Made by DataSourceRegistry::create and owned by the page that made it.
// An operation still running when its connector goes away still does its work (opens the
// browser, reloads the details, writes its line) but no longer sets the status or calls
// onLoading.
class DataSourceHandler {
public:
    struct Description {
        QString name;
        QString iconPath;
        QString key;           // route key: paths and the registry
        QString authKey;       // key in the authorization map; the disconnect keyword
        QString reconnectLine; // written to standard output by reconnect, when not empty
    };

    virtual ~DataSourceHandler();
    DataSourceHandler(const DataSourceHandler&) = delete;
    DataSourceHandler& operator=(const DataSourceHandler&) = delete;

    const QString& name() const { return m_description.name; }
    const QString& iconPath() const { return m_description.iconPath; }
    const QString& key() const { return m_description.key; }
    const QString& authKey() const { return m_description.authKey; }
    AuthProvider& authProvider() const { return m_authProvider; }

    SourceStatus status() const { return m_status; }
    // Pages mark a connect they started themselves as in progress.
    void setStatus(SourceStatus status) { m_status = status; }
    // Raised when a busy period starts, lowered when it ends.
    void setOnLoading(std::function<void(bool)> onLoading) { m_onLoading = std::move(onLoading); }

    // Opens the provider's authorization page in the browser. A connect that opens nothing
    // fails and puts the status back to what it was.
    QCoro::Task<> connect();
    QCoro::Task<> reconnect();
    // Request failures are only written to standard output; a missing token fails.
    QCoro::Task<> disconnect();
    // Reloads the user's details and reads this source's authorization from them.
    QCoro::Task<> checkStatus();

    virtual bool supportsMultiTenant() const { return false; }
    virtual QString multiTenantTitle() const { return QStringLiteral("Connected Accounts"); }
    // Never fails: any failure gives an empty list.
    virtual QCoro::Task<QList<TenantInfo>> fetchTenants();
    QCoro::Task<> addTenant() { return connect(); }
    // Request failures reach the caller.
    virtual QCoro::Task<> removeTenant(QString tenantId);

    std::optional<QDateTime> getAuthedDate(const AuthProvider& authProvider) const;
    std::optional<QDateTime> getAuthExpiry(const AuthProvider& authProvider) const;

protected:
    DataSourceHandler(Description description, AuthProvider& authProvider,
                      HandlerServices services);

    // The address to open for the tenant, state included; fails when there is none.
    virtual QCoro::Task<QUrl> authorizationAddress(QString tenantUuid) = 0;
    // SharePoint ends a failed status check quietly; the others let the failure through.
    virtual bool statusFailuresAreQuiet() const { return false; }

    const HandlerServices& services() const { return m_services; }
    // Held by running operations to learn whether their connector still exists.
    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    void setLoading(bool loading);
    std::optional<QDateTime> authInstant(const AuthProvider& authProvider,
                                         const char* member) const;

    Description m_description;
    AuthProvider& m_authProvider;
    HandlerServices m_services;
    SourceStatus m_status = SourceStatus::notConnected;
    std::function<void(bool)> m_onLoading;
    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
};
