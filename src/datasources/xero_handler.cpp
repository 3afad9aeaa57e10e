/*
 * Connects the Xero source through the built-in sign-in flow and lists or removes its
 * organisations through the service, using the user's sign-in token. Both operations need that
 * token: without one, fetchTenants returns an empty list and removeTenant does nothing.
 * fetchTenants turns each organisation record into a TenantInfo and marks it connected only when
 * is_active is exactly true.
 */
#include "datasources/xero_handler.h"

#include "core/app_error.h"
#include "core/iso8601.h"
#include "core/json.h"
#include "core/wembra_ai_handler/datasources.h"
#include "datasources/authorization_addresses.h"
#include "providers/auth_provider.h"

XeroHandler::XeroHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Xero"), QStringLiteral("assets/logos_svg/Xero.svg"),
                          QStringLiteral("xero"), QStringLiteral("xero"), QString()},
                         authProvider, std::move(services)) {}

QString XeroHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::xero(settings);
}

QCoro::Task<QList<TenantInfo>> XeroHandler::fetchTenants() {
    const auto token = authProvider().jwtToken();
    if (!token)
        co_return QList<TenantInfo>{};
    QList<TenantInfo> tenants;
    try {
        const Json organisations = co_await wembra_ai_handler::fetchXeroTenant(*token);
        for (const Json& organisation : organisations) {
            // Every organisation must carry a readable "last_auth", or none is listed.
            const QString lastAuthText = json::requireText(organisation, "last_auth");
            const auto lastAuth = parseIso8601(lastAuthText);
            // A date that fails to parse throws, and the catch below then drops the whole list,
            // not just this organisation.
            if (!lastAuth)
                throw DataError(QStringLiteral("FormatException: Invalid date format ") +
                                lastAuthText);
            // is_active is compared with JSON true, so a missing, null or string value counts as
            // not connected.
            const bool active = organisation.value("is_active", Json()) == Json(true);
            // A missing tenant_id gives an empty id, and a missing name shows as "Unnamed tenant".
            tenants.append({json::memberTextForm(organisation, "tenant_id").value_or(QString()),
                            json::memberTextForm(organisation, "tenant_name")
                                .value_or(QStringLiteral("Unnamed tenant")),
                            active ? SourceStatus::connected : SourceStatus::notConnected,
                            lastAuth});
        }
    } catch (const std::exception&) {
        // Any failure, whether of the request or of one record, yields an empty list rather than a
        // partial one.
        co_return QList<TenantInfo>{};
    }
    co_return tenants;
}

QCoro::Task<> XeroHandler::removeTenant(QString tenantId) {
    const auto token = authProvider().jwtToken();
    if (!token)
        co_return;
    // Failures of the removal are not caught here and reach the caller.
    co_await wembra_ai_handler::removeXeroTenant(*token, tenantId);
}
