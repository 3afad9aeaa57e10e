#pragma once

#include "core/json.h"

#include <QObject>
#include <QString>

class Clock;
class FakeService;

// The demo firm's source connections as the local service remembers them while it runs: the
// authorization map the lead details carry, and the Xero organisations and QuickBooks
// companies. Connecting, disconnecting and removing accounts change what the next status
// check sees.
class DemoSourceState : public QObject {
public:
    static constexpr char kTenantUuid[] = "6f1c2a9e-4b7d-4e0a-9c35-2d8f0b1a7e42";

    // The state of the service's demo firm, made on first use with the demo statuses.
    static DemoSourceState& of(FakeService& service, const Clock& clock);

    const Json& authorisations() const { return m_authorisations; }
    const Json& xeroOrganisations() const { return m_xero; }
    const Json& quickbooksCompanies() const { return m_quickbooks; }

    // Authorized now for 30 days; a source without accounts gets its demo accounts back, one
    // with accounts gains one more demo account (once).
    void connect(const QString& authKey);
    // Forgets the authorization and, for Xero and QuickBooks, every account.
    void disconnect(const QString& authKey);
    // False when no account has the id. Removing the last account disconnects the source.
    bool removeXeroOrganisation(const QString& tenantId);
    bool removeQuickbooksCompany(const QString& realmId);

private:
    DemoSourceState(FakeService& service, const Clock& clock);
    bool removeAccount(Json& accounts, const char* idMember, const QString& id,
                       const char* authKey);

    const Clock& m_clock;
    Json m_authorisations;
    Json m_xero;
    Json m_quickbooks;
};
