#pragma once

class Clock;
class FakeService;

// A dashboard per signed-in account: charts pinned from answers are kept and come back in the
// dashboard fetch, where they can be reordered and removed. Kept in memory for one run.
void addDemoDashboardRoutes(FakeService& service, const Clock& clock);
