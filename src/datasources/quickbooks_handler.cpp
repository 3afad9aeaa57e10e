/*
 * Quickbooks uses the built-in address and adds multi-tenant support: fetchTenants lists the
 * companies from the service, and removeTenant drops one by identifier. Both read the provider's
 * JWT and make no request without one.
 */
#include "datasources/quickbooks_handler.h"

#include "core/json.h"
#include "core/wembra_ai_handler/datasources.h"
#include "datasources/authorization_addresses.h"
#include "providers/auth_provider.h"

QuickbooksHandler::QuickbooksHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Quickbooks"),
                          QStringLiteral("assets/logos_svg/Quickbooks.svg"),
                          QStringLiteral("quickbooks"), QStringLiteral("quickbooks"),
                          QStringLiteral("Reconnecting Quickbooks...")},
                         authProvider, std::move(services)) {}

QString QuickbooksHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::quickbooks(settings);
}

QCoro::Task<QList<TenantInfo>> QuickbooksHandler::fetchTenants() {
    const auto token = authProvider().jwtToken();
    // Having no token gives the same empty list as a failed request.
    if (!token)
        co_return QList<TenantInfo>{};
    QList<TenantInfo> tenants;
    try {
        const Json companies = co_await wembra_ai_handler::fetchQBTenant(*token);
        for (const Json& company : companies) {
            // A missing realm_id gives an empty identifier and a missing company_name gives
            // "Unnamed company"; every company is marked connected.
            tenants.append({json::memberTextForm(company, "realm_id").value_or(QString()),
                            json::memberTextForm(company, "company_name")
                                .value_or(QStringLiteral("Unnamed company")),
                            SourceStatus::connected, std::nullopt});
        }
    } catch (const std::exception&) {
        // Tenants gathered before the failure are discarded.
        co_return QList<TenantInfo>{};
    }
    co_return tenants;
}

QCoro::Task<> QuickbooksHandler::removeTenant(QString tenantId) {
    const auto token = authProvider().jwtToken();
    // Without a token it returns quietly; a failed request is not caught and reaches the caller.
    if (!token)
        co_return;
    co_await wembra_ai_handler::removeQBTenant(*token, tenantId);
}
