#pragma once

#include "support/fake_service.h"

#include <QList>
#include <QString>

#include <optional>

class Clock;

// The demo firm's people. Passwords are for the local stand-in service only.
struct DemoAccount {
    QString username;
    QString password;
    int userType; // 10 lead, 20 agent, 30 client
    bool tenantLead;
    QString firstName;
    QString lastName;
    int profileId;
};

const QList<DemoAccount>& demoAccounts();

// The signed-in account of a request: its bearer token must be one this service issued
// (decodable, not expired).
std::optional<DemoAccount> accountOf(const RecordedRequest& request, const Clock& clock);

// Sign-in, profiles, the firm's lead details and the client's sources.
void addDemoAccountRoutes(FakeService& service, const Clock& clock);
