/*
 * Holds the fixed demo accounts and registers the sign-in, profile, lead-details and client-source
 * routes that use them. Sign-in issues an access token whose exp and user_id claims accountOf
 * later reads back, so each authenticated route finds the caller by profile id and rejects expired
 * tokens against the same Clock. Lead details combine the authorisations in DemoSourceState with
 * people counts from the member and permission helpers, then let DemoCompanyProfile overlay its
 * fields. The service, clock, source state and company profile are captured by reference and must
 * outlive the routes.
 */
#include "local_service/demo_accounts.h"

#include "core/clock.h"
#include "core/jwt.h"
#include "local_service/demo_company_profile.h"
#include "local_service/demo_datasources.h"
#include "local_service/demo_members.h"
#include "local_service/demo_permissions.h"
#include "local_service/demo_source_state.h"
#include "support/test_tokens.h"

#include <QDateTime>

namespace {

// Eight hours, 28800 seconds, added to the issue second to form the exp claim.
constexpr qint64 kTokenLifetimeSeconds = 8 * 3600;

// Type 10 gets the managing-director title and every other type the advisor title; the reset
// fields always describe an account with no pending reset.
Json profileOf(const DemoAccount& account) {
    return {{"first_name", json::toStd(account.firstName)},
            {"last_name", json::toStd(account.lastName)},
            {"email", json::toStd(account.username)},
            {"job_title", account.userType == 10 ? "Managing Director" : "Advisor"},
            {"segmentation", ""},
            {"user_type", account.userType},
            {"is_tenant_lead", account.tenantLead},
            {"profile_id", account.profileId},
            {"password_reset_tries", 0},
            {"password_reset_code", nullptr},
            {"password_reset_expiry", nullptr},
            {"jwt_reset_before", "2024-01-01T00:00:00Z"}};
}

// Whether any source's authorisation still holds; an expired one waits to be renewed.
bool anySourceConnected(const Json& authorisations, const QDateTime& now) {
    // Records without a string auth_expiry are skipped, and an expiry must be strictly later than
    // now, so one ending exactly now counts as disconnected.
    for (const auto& [key, record] : authorisations.items()) {
        const auto expiry = record.find("auth_expiry");
        if (expiry != record.end() && expiry->is_string() &&
            QDateTime::fromString(QString::fromStdString(expiry->get<std::string>()), Qt::ISODate) >
                now)
            return true;
    }
    return false;
}

// The firm as it stands: connected while a source is, its profile complete once the lead has
// confirmed it (DemoCompanyProfile), and counting the people who hold no permission yet.
Json leadDetails(FakeService& service, const DemoSourceState& sources, const QDateTime& now) {
    // Computed once per request and placed under onboarding_jobs as datasource_connections.
    const bool connected = anySourceConnected(sources.authorisations(), now);
    return {{"datasource_auth", sources.authorisations()},
            {"company_name", "Northwind Advisory Ltd"},
            {"contact",
             {{"first_name", "Lena"}, {"last_name", "Marsh"}, {"mobile", "+44 7700 900123"}}},
            {"address",
             {{"line_1", "12 Harbour Street"},
              {"line_2", "Second Floor"},
              {"line_3", ""},
              {"postal_code", "BS1 4QA"}}},
            {"www", "https://northwind.example"},
            {"onboarding_jobs", {{"user_setup", true}, {"datasource_connections", connected}}},
            {"profile_complete", false},
            {"users_with_no_permissions",
             demoPeopleWithoutPermissions(service, demoPeopleIds(service))},
            {"tenant", {{"uuid", DemoSourceState::kTenantUuid}}},
            // Still being set up, so the reminder after sign-in can be seen.
            {"is_initial", true}};
}

ScriptedResponse jsonResponse(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

// One body for every failed token check, whether missing, expired or unknown.
ScriptedResponse unauthorized() {
    return jsonResponse(401, {{"detail", "Authentication credentials were not provided."},
                              {"server_message", "Not authenticated"}});
}

} // namespace

// Built on first call and returned by reference; profile ids should stay unique because accountOf
// takes the first match.
const QList<DemoAccount>& demoAccounts() {
    static const QList<DemoAccount> accounts = {
        {"lead@northwind.example", "demo-lead-2026", 10, true, "Lena", "Marsh", 101},
        {"agent@northwind.example", "demo-agent-2026", 20, false, "Omar", "Reyes", 102},
        {"client@northwind.example", "demo-client-2026", 30, false, "Priya", "Shah", 201},
    };
    return accounts;
}

std::optional<DemoAccount> accountOf(const RecordedRequest& request, const Clock& clock) {
    const QString token = request.bearerToken();
    // A token without an integer exp, or with exp at or before the current second, is rejected:
    // issued at t, it is accepted up to t+28799.
    const auto expiry = jwt::integerClaim(token, "exp");
    if (!expiry || *expiry <= clock.now().toSecsSinceEpoch())
        return std::nullopt;
    // A missing user_id leaves profileId empty, so the loop matches nothing and the request counts
    // as unauthenticated.
    const auto profileId = jwt::integerClaim(token, "user_id");
    for (const DemoAccount& account : demoAccounts()) {
        if (profileId && account.profileId == *profileId)
            return account;
    }
    return std::nullopt;
}

void addDemoAccountRoutes(FakeService& service, const Clock& clock) {
    // Fetched once and shared by the lead-details and client-source handlers, so both read the
    // same current authorisations.
    const DemoSourceState& sources = DemoSourceState::of(service, clock);
    service.on("POST", "/api/v1/sso/get-jwt/", [&clock](const RecordedRequest& request) {
        const auto fields = request.formFields();
        // Username and password must both match exactly, case and spaces included, unlike the
        // trimmed, lower-cased check in isDemoAddress.
        for (const DemoAccount& account : demoAccounts()) {
            if (fields.value("username") != account.username ||
                fields.value("password") != account.password)
                continue;
            const qint64 now = clock.now().toSecsSinceEpoch();
            const QString name = account.firstName + ' ' + account.lastName;
            // Only an access token is issued; no refresh token is returned.
            const QString access = makeJwt({{"token_type", "access"},
                                            {"exp", now + kTokenLifetimeSeconds},
                                            {"iat", now},
                                            {"user_id", account.profileId},
                                            {"name", json::toStd(name)}});
            return jsonResponse(200, {{"access", json::toStd(access)}});
        }
        // The same reply for an unknown username and a wrong password.
        return jsonResponse(401,
                            {{"detail", "No active account found with the given credentials"}});
    });

    service.on("GET", "/api/v1/app/user/profile/", [&clock](const RecordedRequest& request) {
        const auto account = accountOf(request, clock);
        return account ? jsonResponse(200, profileOf(*account)) : unauthorized();
    });

    // Obtained once at registration; applyTo runs after leadDetails on each request, so its values
    // replace the defaults built there.
    const DemoCompanyProfile& company = DemoCompanyProfile::of(service);
    service.on(
        "GET", "/api/v1/core/lead/details/",
        [&service, &clock, &sources, &company](const RecordedRequest& request) {
            const auto account = accountOf(request, clock);
            if (!account)
                return unauthorized();
            // Clients, type 30, are refused; leads and agents get the details.
            if (account->userType == 30)
                return jsonResponse(403, {{"server_message", "Only the firm's lead and agents"}});
            Json details = leadDetails(service, sources, clock.now());
            company.applyTo(details);
            return jsonResponse(200, details);
        });

    service.on("GET", "/api/v1/core/client/datasources/",
               [&clock, &sources](const RecordedRequest& request) {
                   const auto account = accountOf(request, clock);
                   if (!account)
                       return unauthorized();
                   // Works on a copy, so erasing the two keys leaves the shared state intact; a
                   // key already absent is simply not removed.
                   Json clientSources = sources.authorisations();
                   clientSources.erase("hubspot");
                   clientSources.erase("sharepoint");
                   return jsonResponse(200, {{"datasource_auth", clientSources}});
               });
}
