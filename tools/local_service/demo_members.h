#pragma once

class Clock;
class FakeService;

// The demo firm's agents and clients, kept in memory: the routines that add, rename, invite,
// re-invite, assign, unassign, remove and bulk-invite change what the next list shows.
void addDemoMemberRoutes(FakeService& service, const Clock& clock);
