/*
 * Fills OAuthSettings from the compile-time build_config constants, converting each UTF-8 value to
 * a QString.
 */
#include "datasources/oauth_settings.h"

#include "build_config.h"

namespace {
OAuthSettings::Provider provider(const char* host, const char* clientId) {
    return {QString::fromUtf8(host), QString::fromUtf8(clientId)};
}
} // namespace

OAuthSettings OAuthSettings::fromBuild() {
    using namespace build_config;
    // Aggregate order must match the struct: the base address, then the six providers in
    // declaration order, then the Jira audience.
    return {QString::fromUtf8(kWebAppBaseUrl),
            provider(kHubspotAuthHost, kHubspotClientId),
            provider(kJiraAuthHost, kJiraClientId),
            provider(kPipedriveAuthHost, kPipedriveClientId),
            provider(kQuickbooksAuthHost, kQuickbooksClientId),
            provider(kSharepointAuthHost, kSharepointClientId),
            provider(kXeroAuthHost, kXeroClientId),
            QString::fromUtf8(kJiraAudience)};
}
