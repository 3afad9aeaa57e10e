/*
 * Asks the service for a source's authorization address by its route key, then validates it and
 * sets the tenant state through serviceAddressWithState.
 */
#include "datasources/service_auth_handler.h"

#include "core/app_error.h"
#include "core/wembra_ai_handler/datasources.h"
#include "datasources/authorization_addresses.h"

QCoro::Task<QUrl> ServiceAuthHandler::authorizationAddress(QString tenantUuid) {
    // Copied before the request: the connector may be gone when it returns.
    const QString keyword = key();
    const QString sourceName = name();
    const auto address = co_await wembra_ai_handler::getDatasourceAuthUrl(tenantUuid, keyword);
    // A missing address and one that fails the scheme and host check raise different
    // ApiExceptions, both naming the source.
    if (!address)
        throw ApiException(QStringLiteral("The service supplied no authorization address for %1.")
                               .arg(sourceName));
    const auto url = authorization_addresses::serviceAddressWithState(*address, tenantUuid);
    if (!url)
        throw ApiException(
            QStringLiteral("The authorization address for %1 is not a secure web address.")
                .arg(sourceName));
    co_return *url;
}
