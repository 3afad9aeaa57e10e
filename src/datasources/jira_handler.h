/*
 * Declares the Jira connector, whose only behaviour beyond its description is its built-in
 * address.
 */
#pragma once

#include "datasources/built_in_auth_handler.h"

// The Jira connector.
class JiraHandler : public BuiltInAuthHandler {
public:
    JiraHandler(AuthProvider& authProvider, HandlerServices services);

protected:
    QString builtInAddress(const OAuthSettings& settings) const override;
};
