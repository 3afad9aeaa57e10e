/*
 * Declares the Sharepoint connector: a built-in address, and status checks that reset the status
 * on failure without throwing.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Sharepoint connector.
class SharepointHandler : public BuiltInAuthHandler {
public:
    SharepointHandler(AuthProvider& authProvider, HandlerServices services);

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
    bool statusFailuresAreQuiet() const override { return true; }
};
