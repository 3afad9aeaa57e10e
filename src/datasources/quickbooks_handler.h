/*
 * Declares the Quickbooks connector, which reports multi-tenant support, titles its list
 * "Connected Companies", and fetches and removes tenants through the service.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Quickbooks connector.
class QuickbooksHandler : public BuiltInAuthHandler {
public:
    QuickbooksHandler(AuthProvider& authProvider, HandlerServices services);

    bool supportsMultiTenant() const override { return true; }
    QString multiTenantTitle() const override { return QStringLiteral("Connected Companies"); }
    QCoro::Task<QList<TenantInfo>> fetchTenants() override;
    QCoro::Task<> removeTenant(QString tenantId) override;

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
};
