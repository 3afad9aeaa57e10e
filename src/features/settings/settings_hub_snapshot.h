#pragma once

#include <QtGlobal>

class AuthProvider;

// What the settings hub reads of the sign-in state.
struct SettingsHubSnapshot {
    // Both the tenant-lead flag and the role lead: a lead without the flag has none of the
    // three roles.
    bool isLead = false;
    bool isAgent = false;
    bool isClient = false;
    bool isSourceConnected = false;
    bool isCompanyFilled = false;
    qint64 usersMissingPerms = 0;
    // SharePoint is named in the source authorisations, whatever its record says.
    bool sharepointAuthed = false;

    static SettingsHubSnapshot of(const AuthProvider& auth);
    bool operator==(const SettingsHubSnapshot&) const = default;
};
