/*
 * Sharepoint opens the built-in Sharepoint address; its route and authorization keys are both
 * "sharepoint", it has no reconnect line, and its status-check failures are quiet.
 */
#include "datasources/sharepoint_handler.h"

#include "datasources/authorization_addresses.h"

SharepointHandler::SharepointHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Sharepoint"),
                          QStringLiteral("assets/logos_svg/Sharepoint.svg"),
                          QStringLiteral("sharepoint"), QStringLiteral("sharepoint"), QString()},
                         authProvider, std::move(services)) {}

QString SharepointHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::sharepoint(settings);
}
