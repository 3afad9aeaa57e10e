/*
 * Reads the sign-in state into the flat snapshot that the hub compares and chooses rows by. An
 * unknown optional reads as false or zero, and the SharePoint flag is set only when the
 * authorisations are an object with that key.
 */
#include "features/settings/settings_hub_snapshot.h"

#include "providers/auth_provider.h"

SettingsHubSnapshot SettingsHubSnapshot::of(const AuthProvider& auth) {
    SettingsHubSnapshot s;
    s.isLead = auth.leadOfTenant() && auth.userType() == UserType::lead;
    s.isAgent = auth.userType() == UserType::agent;
    s.isClient = auth.userType() == UserType::client;
    s.isSourceConnected = auth.dataSourcesConnected().value_or(false);
    s.isCompanyFilled = auth.profileComplete().value_or(false);
    s.usersMissingPerms = auth.unpermittedUserCount().value_or(0);
    const auto& sources = auth.sourceAuthorisations();
    s.sharepointAuthed = sources && sources->is_object() && sources->contains("sharepoint");
    return s;
}
