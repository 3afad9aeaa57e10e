/*
 * Declares the Pipedrive connector, which supplies its description and its built-in address.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Pipedrive connector.
class PipedriveHandler : public BuiltInAuthHandler {
public:
    PipedriveHandler(AuthProvider& authProvider, HandlerServices services);

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
};
