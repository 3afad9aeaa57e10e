#pragma once

#include <QStringList>

class Clock;
class FakeService;

// The demo firm's agents and clients, kept in memory: the routines that add, rename, invite,
// re-invite, assign, unassign, remove and bulk-invite change what the next list shows.
void addDemoMemberRoutes(FakeService& service, const Clock& clock);

// The profile ids of the firm's agents and of its active clients not granted everything, as
// they stand now.
QStringList demoPeopleIds(FakeService& service);
