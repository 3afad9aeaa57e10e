/*
 * Hubspot opens the built-in Hubspot address, to which BuiltInAuthHandler adds the tenant state;
 * its route and authorization keys are both "hubspot", and it has no reconnect line.
 */
#include "datasources/hubspot_handler.h"

#include "datasources/authorization_addresses.h"

HubspotHandler::HubspotHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Hubspot"), QStringLiteral("assets/logos_svg/Hubspot.svg"),
                          QStringLiteral("hubspot"), QStringLiteral("hubspot"), QString()},
                         authProvider, std::move(services)) {}

QString HubspotHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::hubspot(settings);
}
