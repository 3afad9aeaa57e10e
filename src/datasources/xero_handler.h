/*
 * Declares the Xero connector: a built-in sign-in source that holds several accounts, listed under
 * "Connected Xero Tenants", with its own authorization address.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Xero connector.
class XeroHandler : public BuiltInAuthHandler {
public:
    XeroHandler(AuthProvider& authProvider, HandlerServices services);

    bool supportsMultiTenant() const override { return true; }
    QString multiTenantTitle() const override { return QStringLiteral("Connected Xero Tenants"); }
    QCoro::Task<QList<TenantInfo>> fetchTenants() override;
    QCoro::Task<> removeTenant(QString tenantId) override;

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
};
