/*
 * Maps route keys to concrete connectors and lists the keys in display order. create compares the
 * key against each known key in turn and passes the provider reference and services to the
 * connector it builds. keys() returns a separate static list, so both must be changed together. A
 * key listed only in kKeys raises when create is called with it.
 */
#include "datasources/data_source_registry.h"

#include "datasources/asana_handler.h"
#include "datasources/dropbox_handler.h"
#include "datasources/google_drive_handler.h"
#include "datasources/hubspot_handler.h"
#include "datasources/invalid_argument_error.h"
#include "datasources/jira_handler.h"
#include "datasources/pipedrive_handler.h"
#include "datasources/quickbooks_handler.h"
#include "datasources/sharepoint_handler.h"
#include "datasources/xero_handler.h"

#include <QStringList>

std::unique_ptr<DataSourceHandler> DataSourceRegistry::create(const QString& key,
                                                              AuthProvider& authProvider,
                                                              HandlerServices services) {
    // Route keys can differ from authorization keys: "google-drive" creates the connector whose
    // authKey is "google_drive".
    if (key == QLatin1String("xero"))
        return std::make_unique<XeroHandler>(authProvider, std::move(services));
    if (key == QLatin1String("sharepoint"))
        return std::make_unique<SharepointHandler>(authProvider, std::move(services));
    if (key == QLatin1String("pipedrive"))
        return std::make_unique<PipedriveHandler>(authProvider, std::move(services));
    if (key == QLatin1String("quickbooks"))
        return std::make_unique<QuickbooksHandler>(authProvider, std::move(services));
    if (key == QLatin1String("asana"))
        return std::make_unique<AsanaHandler>(authProvider, std::move(services));
    if (key == QLatin1String("hubspot"))
        return std::make_unique<HubspotHandler>(authProvider, std::move(services));
    if (key == QLatin1String("jira"))
        return std::make_unique<JiraHandler>(authProvider, std::move(services));
    if (key == QLatin1String("dropbox"))
        return std::make_unique<DropboxHandler>(authProvider, std::move(services));
    if (key == QLatin1String("google-drive"))
        return std::make_unique<GoogleDriveHandler>(authProvider, std::move(services));
    // Reached for any other string, including an empty key or a different case such as "Xero".
    throw InvalidArgumentError(QStringLiteral("Unknown data source key: ") + key);
}

const QStringList& DataSourceRegistry::keys() {
    // Initialised once, on first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList kKeys = {"xero",    "sharepoint", "pipedrive", "quickbooks",  "asana",
                                      "hubspot", "jira",       "dropbox",   "google-drive"};
    return kKeys;
}
