#pragma once

#include "datasources/oauth_settings.h"

#include <QString>
#include <QUrl>

#include <optional>

// The providers' authorization addresses. The built-in ones are complete but for the state;
// withState() adds it and parses the result.
namespace authorization_addresses {

QString hubspot(const OAuthSettings& settings);
QString jira(const OAuthSettings& settings);
QString pipedrive(const OAuthSettings& settings);
QString quickbooks(const OAuthSettings& settings);
QString sharepoint(const OAuthSettings& settings);
QString xero(const OAuthSettings& settings);
// Xero's address for adding one more organisation: the payroll scopes are asked for as well.
QString xeroMultiTenant(const OAuthSettings& settings);

// The "state" the return page reads: "p:" and the tenant's identifier.
QString stateValue(const QString& tenantUuid);

// A built-in address with "&state=" and the state as an encoded query value ("p:" + a uuid
// reads unchanged). Blanks of the scope lists become %20. Nothing when it does not parse.
std::optional<QUrl> withState(const QString& address, const QString& tenantUuid);

// An address the service supplied, with its query rebuilt as form data and "state" set (kept
// in its place when the service sent one). Nothing unless it is an https address with a host,
// or an http one on this machine.
std::optional<QUrl> serviceAddressWithState(const QString& address, const QString& tenantUuid);

// The maker's Google Drive picker page for the tenant: "tenant_uuid" carries "p:" and the
// identifier, as the state of the authorization addresses does.
std::optional<QUrl> googleDrivePicker(const OAuthSettings& settings, const QString& tenantUuid);

} // namespace authorization_addresses
