/*
 * Builds OAuth authorization addresses for the connectors from OAuthSettings. Each provider
 * function joins the provider host, a fixed path, the client id, a return address under the web
 * app's /authenticators/ and a space-joined scope list. withState and googleDrivePicker append a
 * percent-encoded "p:"-prefixed tenant state and give nothing when QUrl rejects the result.
 * serviceAddressWithState takes an address supplied by the service, requires https (or http to a
 * loopback host), reparses the query and sets exactly one state parameter before rebuilding it.
 */
#include "datasources/authorization_addresses.h"

#include "core/api_request.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>

#include <utility>
#include <vector>

namespace authorization_addresses {

namespace {

// These scopes are sent as HubSpot's "scope" parameter.
const QStringList kHubspotScopes = {"tickets",
                                    "crm.objects.line_items.read",
                                    "oauth",
                                    "crm.objects.companies.read",
                                    "conversations.read",
                                    "crm.objects.deals.read",
                                    "crm.objects.contacts.read"};

// These scopes are sent separately as HubSpot's "optional_scope" parameter.
const QStringList kHubspotOptionalScopes = {"content",
                                            "automation",
                                            "crm.objects.subscriptions.read",
                                            "crm.objects.owners.read",
                                            "crm.objects.commercepayments.read",
                                            "crm.objects.orders.read",
                                            "forms",
                                            "crm.objects.invoices.read",
                                            "files",
                                            "crm.objects.leads.read",
                                            "crm.objects.services.read",
                                            "crm.objects.products.read",
                                            "crm.objects.users.read",
                                            "crm.objects.appointments.read",
                                            "crm.objects.marketing_events.read",
                                            "marketing.campaigns.read",
                                            "crm.objects.feedback_submissions.read",
                                            "sales-email-read",
                                            "crm.objects.goals.read",
                                            "crm.lists.read",
                                            "crm.objects.quotes.read",
                                            "crm.objects.partner-services.read"};

const QStringList kJiraScopes = {"offline_access",
                                 "read:me",
                                 "read:account",
                                 "read:jira-user",
                                 "read:user:jira",
                                 "read:board-scope:jira-software",
                                 "read:board-scope.admin:jira-software",
                                 "read:project:jira",
                                 "read:sprint:jira-software",
                                 "read:epic:jira-software",
                                 "read:issue:jira",
                                 "read:issue:jira-software",
                                 "read:issue-details:jira",
                                 "read:jql:jira",
                                 "read:servicedesk:jira-service-management",
                                 "read:requesttype:jira-service-management",
                                 "read:queue:jira-service-management",
                                 "read:request:jira-service-management",
                                 "read:request.comment:jira-service-management",
                                 "read:request.attachment:jira-service-management",
                                 "read:request.status:jira-service-management",
                                 "read:knowledgebase:jira-service-management",
                                 "read:incident:jira-service-management",
                                 "read:jira-work"};

const QStringList kQuickbooksScopes = {"com.intuit.quickbooks.accounting", "openid", "profile",
                                       "email"};

// The service reads "accounting.journals.read" at two places of the list; both are sent.
const QStringList kXeroScopes = {"email",
                                 "profile",
                                 "offline_access",
                                 "openid",
                                 "accounting.reports.read",
                                 "accounting.settings.read",
                                 "accounting.transactions",
                                 "accounting.journals.read",
                                 "accounting.transactions.read",
                                 "accounting.contacts.read",
                                 "accounting.attachments.read",
                                 "accounting.journals.read"};

// The account pages' Xero list: the payroll scopes stand among the connector's.
const QStringList kXeroMultiTenantScopes = {"email",
                                            "profile",
                                            "offline_access",
                                            "openid",
                                            "accounting.reports.read",
                                            "payroll.employees",
                                            "payroll.payslip",
                                            "accounting.settings.read",
                                            "accounting.transactions",
                                            "accounting.journals.read",
                                            "accounting.transactions.read",
                                            "accounting.contacts.read",
                                            "payroll.settings",
                                            "accounting.attachments.read",
                                            "accounting.journals.read"};

// The identifier arrives from the service: encoded, it cannot end the value or add parameters
// of its own ("p:" and a uuid read unchanged).
QString encodedState(const QString& tenantUuid) {
    // Everything except unreserved characters and ":" is percent-encoded. For example, tenant
    // "abc" gives "p:abc", and "a&b" gives "p:a%26b", so the "&" cannot start a new parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(stateValue(tenantUuid), ":"));
}

QString returnAddress(const OAuthSettings& settings, const char* name) {
    // For example, base B and name "xero" give "B/authenticators/xero/"; the trailing slash is
    // part of the registered return address.
    return settings.webAppBaseUrl + QStringLiteral("/authenticators/") + QLatin1String(name) +
           QLatin1Char('/');
}

QString scopes(const QStringList& list) {
    // The scopes are joined with plain spaces and left unencoded here.
    return list.join(QLatin1Char(' '));
}

// Decodes one query component as form data: "+" is a blank.
QString decodeComponent(QByteArray encoded) {
    // "+" is replaced before percent-decoding, so an encoded "%2B" still yields a literal plus.
    // For example, "a+b%2Bc" decodes to "a b+c".
    return QUrl::fromPercentEncoding(encoded.replace('+', ' '));
}

} // namespace

QString hubspot(const OAuthSettings& s) {
    // Only HubSpot percent-encodes its return address; the other providers insert it unencoded.
    const QString redirect =
        QString::fromLatin1(QUrl::toPercentEncoding(returnAddress(s, "hubspot")));
    return s.hubspot.host + "/oauth/authorize?client_id=" + s.hubspot.clientId +
           "&redirect_uri=" + redirect + "&scope=" + scopes(kHubspotScopes) +
           "&optional_scope=" + scopes(kHubspotOptionalScopes);
}

QString jira(const OAuthSettings& s) {
    // prompt=consent is always appended to the Jira address.
    return s.jira.host + "/authorize?audience=" + s.jiraAudience + "&client_id=" + s.jira.clientId +
           "&scope=" + scopes(kJiraScopes) + "&redirect_uri=" + returnAddress(s, "atlassian") +
           "&response_type=code&prompt=consent";
}

QString pipedrive(const OAuthSettings& s) {
    return s.pipedrive.host + "/oauth/authorize?client_id=" + s.pipedrive.clientId +
           "&redirect_uri=" + returnAddress(s, "pipedrive");
}

QString quickbooks(const OAuthSettings& s) {
    return s.quickbooks.host + "/connect/oauth2?client_id=" + s.quickbooks.clientId +
           "&redirect_uri=" + returnAddress(s, "quickbooks") +
           "&response_type=code&scope=" + scopes(kQuickbooksScopes);
}

QString sharepoint(const OAuthSettings& s) {
    // SharePoint uses the admin-consent path and sends no scope list.
    return s.sharepoint.host + "/common/adminconsent?client_id=" + s.sharepoint.clientId +
           "&redirect_uri=" + returnAddress(s, "sharepoint");
}

QString xero(const OAuthSettings& s) {
    return s.xero.host +
           "/identity/connect/authorize?response_type=code&client_id=" + s.xero.clientId +
           "&redirect_uri=" + returnAddress(s, "xero") + "&scope=" + scopes(kXeroScopes);
}

QString xeroMultiTenant(const OAuthSettings& s) {
    // This uses the same client id and return address as xero; only the scope list differs.
    return s.xero.host +
           "/identity/connect/authorize?response_type=code&client_id=" + s.xero.clientId +
           "&redirect_uri=" + returnAddress(s, "xero") + "&scope=" + scopes(kXeroMultiTenantScopes);
}

std::optional<QUrl> googleDrivePicker(const OAuthSettings& s, const QString& tenantUuid) {
    // The picker page is on the web app itself, and the tenant goes in as its encoded state value.
    const QUrl url(s.webAppBaseUrl + QStringLiteral("/authenticators/google-drive-picker/") +
                       QStringLiteral("?tenant_uuid=") + encodedState(tenantUuid),
                   QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString stateValue(const QString& tenantUuid) {
    // For example, tenant "abc" gives "p:abc"; this is the unencoded form that the other builders
    // encode.
    return QStringLiteral("p:") + tenantUuid;
}

std::optional<QUrl> withState(const QString& address, const QString& tenantUuid) {
    // "&state=" is appended directly, so the address must already carry a query, as every provider
    // address built here does.
    const QUrl url(address + QStringLiteral("&state=") + encodedState(tenantUuid),
                   QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> serviceAddressWithState(const QString& address, const QString& tenantUuid) {
    const QUrl url(address, QUrl::TolerantMode);
    // Plain http travels in the clear, so it is taken only for a page on this machine.
    const bool loopback =
        url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    const bool secure = url.scheme() == QLatin1String("https") ||
                        (url.scheme() == QLatin1String("http") && loopback);
    if (!url.isValid() || !secure || url.host().isEmpty())
        return std::nullopt;

    // Names in the order of their first appearance; a repeated name keeps its last value.
    std::vector<std::pair<QString, QString>> parameters;
    // The query is read fully encoded, so each component is decoded exactly once, by
    // decodeComponent.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& pair : query.split('&')) {
        // Empty pieces, such as the one in "a=1&&b=2" or after a trailing "&", are skipped.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // A piece without "=" is taken whole as the name, with an empty value.
        const QString name = decodeComponent(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decodeComponent(pair.mid(equals + 1));
        auto it = std::find_if(parameters.begin(), parameters.end(),
                               [&name](const auto& p) { return p.first == name; });
        // For example, "a=1&b=2&a=3" keeps the order a, b with a=3.
        if (it == parameters.end())
            parameters.emplace_back(name, value);
        else
            it->second = value;
    }
    const QString state = stateValue(tenantUuid);
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [](const auto& p) { return p.first == QLatin1String("state"); });
    // An existing state keeps its position, for example "state=x&c=1" becomes "state=p:T&c=1";
    // otherwise state is appended last.
    if (it == parameters.end())
        parameters.emplace_back(QStringLiteral("state"), state);
    else
        it->second = state;

    QByteArray rebuilt;
    for (const auto& [name, value] : parameters) {
        if (!rebuilt.isEmpty())
            rebuilt += '&';
        rebuilt += encodeQueryComponent(name);
        // An empty value is written as the bare name, so "a=" comes back as "a".
        if (!value.isEmpty())
            rebuilt += '=' + encodeQueryComponent(value);
    }
    QUrl result = url;
    // Every component was encoded above, so the rebuilt query is set in strict mode.
    result.setQuery(QString::fromLatin1(rebuilt), QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

} // namespace authorization_addresses
