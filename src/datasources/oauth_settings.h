#pragma once

#include <QString>

// Where the built-in authorization addresses point. The program uses the build-time values;
// tests pass their own. Client identifiers are credentials of this application: never log them.
struct OAuthSettings {
    struct Provider {
        QString host; // scheme and host of the authorization page
        QString clientId;
    };

    QString webAppBaseUrl; // hosts the return pages under "/authenticators/"
    Provider hubspot;
    Provider jira;
    Provider pipedrive;
    Provider quickbooks;
    Provider sharepoint;
    Provider xero;
    QString jiraAudience; // the API host Jira receives as "audience"

    static OAuthSettings fromBuild();
};
