/*
 * Declares the Hubspot connector, which supplies its description and the built-in address without
 * state.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Hubspot connector.
class HubspotHandler : public BuiltInAuthHandler {
public:
    HubspotHandler(AuthProvider& authProvider, HandlerServices services);

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
};
