/*
 * Remembers, for the life of one FakeService, which sources of the demo firm are authorized and
 * which Xero organisations and QuickBooks companies they hold. of() finds or creates the single
 * state attached to the service, and connect, disconnect and removeAccount edit the authorization
 * map and the two account arrays together, so removing a source's last account also drops its
 * authorization.
 */
#include "local_service/demo_source_state.h"

#include "core/clock.h"
#include "local_service/demo_datasources.h"
#include "support/fake_service.h"

#include <algorithm>

namespace {

// clang-format off
const char* const kXeroOrganisations =
    R"json([{"tenant_id":"2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f","tenant_name":"Harbour Joinery (NZ)","is_active":true,"last_auth":"2026-11-30T09:15:00Z"},{"tenant_id":"7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d","tenant_name":"Harbour Joinery (AU)","is_active":false,"last_auth":"2026-06-02T14:40:00Z"}])json";
// What one more authorization adds to an account list that is not empty.
const char* const kXeroAddition =
    R"json({"tenant_id":"c4d5e6f7-8a9b-4c0d-8e1f-2a3b4c5d6e7f","tenant_name":"Harbour Joinery (UK)","is_active":true,"last_auth":"2026-12-01T10:00:00Z"})json";
const char* const kQuickbooksAddition =
    R"json({"realm_id":"9130354887999999","company_name":"Harbour Joinery Holdings"})json";
const char* const kQuickbooksCompanies =
    R"json([{"realm_id":"9130354887123456","company_name":"Harbour Joinery Ltd"},{"realm_id":"9130354887654321","company_name":"Harbour Joinery Trust"}])json";
// clang-format on

} // namespace

// Authorizations start from demoSourceAuthorisations at the clock's current time and both account
// lists start full; the clock is held by reference, so it must outlive the state.
DemoSourceState::DemoSourceState(FakeService& service, const Clock& clock)
    : QObject(&service)
    , m_clock(clock)
    , m_authorisations(demoSourceAuthorisations(clock.now()))
    , m_xero(Json::parse(kXeroOrganisations))
    , m_quickbooks(Json::parse(kQuickbooksCompanies)) {
    setObjectName(QStringLiteral("demoSourceState"));
}

DemoSourceState& DemoSourceState::of(FakeService& service, const Clock& clock) {
    auto* state = service.findChild<DemoSourceState*>(QStringLiteral("demoSourceState"),
                                                      Qt::FindDirectChildrenOnly);
    return state ? *state : *new DemoSourceState(service, clock);
}

// With both Xero organisations present, the first connect appends the addition and a second finds
// it already there; after a disconnect the list is empty, so the next connect restores the two
// starting organisations without the addition.
void DemoSourceState::connect(const QString& authKey) {
    const QDateTime now = m_clock.now();
    m_authorisations[json::toStd(authKey)] = {
        {"last_auth", now.toUTC().toString(Qt::ISODate).toStdString()},
        {"auth_expiry", now.addDays(30).toUTC().toString(Qt::ISODate).toStdString()}};
    // A source without accounts gets its demo accounts back; one with accounts gains one more
    // (once), as adding an organisation or company at the provider would.
    const auto grow = [](Json& accounts, const char* all, const char* addition) {
        if (accounts.empty()) {
            accounts = Json::parse(all);
            return;
        }
        const Json extra = Json::parse(addition);
        if (std::find(accounts.begin(), accounts.end(), extra) == accounts.end())
            accounts.push_back(extra);
    };
    if (authKey == u"xero")
        grow(m_xero, kXeroOrganisations, kXeroAddition);
    if (authKey == u"quickbooks")
        grow(m_quickbooks, kQuickbooksCompanies, kQuickbooksAddition);
}

void DemoSourceState::disconnect(const QString& authKey) {
    m_authorisations.erase(json::toStd(authKey));
    if (authKey == u"xero")
        m_xero = Json::array();
    if (authKey == u"quickbooks")
        m_quickbooks = Json::array();
}

// Matches the id member as a string, treating an account without it as having an empty id, and
// erases only the first match. Emptying the list erases the authorization under authKey, so the
// source then reads as disconnected.
bool DemoSourceState::removeAccount(Json& accounts, const char* idMember, const QString& id,
                                    const char* authKey) {
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        if (it->value(idMember, std::string()) != json::toStd(id))
            continue;
        accounts.erase(it);
        if (accounts.empty())
            m_authorisations.erase(authKey);
        return true;
    }
    return false;
}

bool DemoSourceState::removeXeroOrganisation(const QString& tenantId) {
    return removeAccount(m_xero, "tenant_id", tenantId, "xero");
}

bool DemoSourceState::removeQuickbooksCompany(const QString& realmId) {
    return removeAccount(m_quickbooks, "realm_id", realmId, "quickbooks");
}
