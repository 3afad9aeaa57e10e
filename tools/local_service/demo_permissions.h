#pragma once

#include <QStringList>

class Clock;
class FakeService;

// The demo firm's data-source permissions, kept in memory: Xero and QuickBooks offer theirs per
// organisation or company, SharePoint and HubSpot one list each. Grants and revocations change
// the next load; granting a SharePoint permission to a member without a cache address answers
// 302 with the addresses to choose from, until the address is set.
void addDemoPermissionRoutes(FakeService& service, const Clock& clock);

// How many of these people hold no permission of any source, as the grants stand now.
int demoPeopleWithoutPermissions(FakeService& service, const QStringList& profileIds);
