/*
 * Pipedrive opens the built-in Pipedrive address; its route and authorization keys are both
 * "pipedrive", and reconnect writes "Reconnecting Pipedrive..." first.
 */
#include "datasources/pipedrive_handler.h"

#include "datasources/authorization_addresses.h"

PipedriveHandler::PipedriveHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Pipedrive"),
                          QStringLiteral("assets/logos_svg/Pipedrive.svg"),
                          QStringLiteral("pipedrive"), QStringLiteral("pipedrive"),
                          QStringLiteral("Reconnecting Pipedrive...")},
                         authProvider, std::move(services)) {}

// Called by BuiltInAuthHandler with the services' settings; the state is added there, not here.
QString PipedriveHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::pipedrive(settings);
}
