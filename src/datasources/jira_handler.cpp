/*
 * Jira opens the built-in Jira address; its authorization key "atlassian" is what disconnect
 * sends, and reconnect first writes "Reconnecting Jira...".
 */
#include "datasources/jira_handler.h"

#include "datasources/authorization_addresses.h"

JiraHandler::JiraHandler(AuthProvider& authProvider, HandlerServices services)
    : BuiltInAuthHandler({QStringLiteral("Jira"), QStringLiteral("assets/logos_svg/Jira.svg"),
                          QStringLiteral("jira"), QStringLiteral("atlassian"),
                          QStringLiteral("Reconnecting Jira...")},
                         authProvider, std::move(services)) {}

QString JiraHandler::builtInAddress(const OAuthSettings& settings) const {
    return authorization_addresses::jira(settings);
}
