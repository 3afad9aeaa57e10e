#include "local_service/demo_source_state.h"

#include "core/clock.h"
#include "local_service/demo_datasources.h"
#include "support/fake_service.h"

namespace {

// clang-format off
const char* const kXeroOrganisations =
    R"json([{"tenant_id":"2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f","tenant_name":"Harbour Joinery (NZ)","is_active":true,"last_auth":"2026-11-30T09:15:00Z"},{"tenant_id":"7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d","tenant_name":"Harbour Joinery (AU)","is_active":false,"last_auth":"2026-06-02T14:40:00Z"}])json";
const char* const kQuickbooksCompanies =
    R"json([{"realm_id":"9130354887123456","company_name":"Harbour Joinery Ltd"},{"realm_id":"9130354887654321","company_name":"Harbour Joinery Trust"}])json";
// clang-format on

} // namespace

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

void DemoSourceState::connect(const QString& authKey) {
    const QDateTime now = m_clock.now();
    m_authorisations[json::toStd(authKey)] = {
        {"last_auth", now.toUTC().toString(Qt::ISODate).toStdString()},
        {"auth_expiry", now.addDays(30).toUTC().toString(Qt::ISODate).toStdString()}};
    if (authKey == u"xero" && m_xero.empty())
        m_xero = Json::parse(kXeroOrganisations);
    if (authKey == u"quickbooks" && m_quickbooks.empty())
        m_quickbooks = Json::parse(kQuickbooksCompanies);
}

void DemoSourceState::disconnect(const QString& authKey) {
    m_authorisations.erase(json::toStd(authKey));
    if (authKey == u"xero")
        m_xero = Json::array();
    if (authKey == u"quickbooks")
        m_quickbooks = Json::array();
}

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
