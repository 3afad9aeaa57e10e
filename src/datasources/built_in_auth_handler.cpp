/*
 * Turns a subclass's built-in provider address into the one connect opens by adding the tenant's
 * state; an unparsable result raises ApiException.
 */
#include "datasources/built_in_auth_handler.h"

#include "core/app_error.h"
#include "datasources/authorization_addresses.h"

QCoro::Task<QUrl> BuiltInAuthHandler::authorizationAddress(QString tenantUuid) {
    const auto url =
        authorization_addresses::withState(builtInAddress(services().oauth), tenantUuid);
    if (!url)
        throw ApiException(
            QStringLiteral("The authorization address of %1 is not valid.").arg(name()));
    co_return *url;
}
