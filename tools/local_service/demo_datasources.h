#pragma once

#include "core/clock.h"
#include "core/json.h"

#include <QDateTime>

class FakeService;

// Believable answers for the data-source routines, so the source pages can be tried against
// the local service: connected sources, two Xero organisations, QuickBooks companies and
// chosen Google Drive files (SharePoint: demo_sharepoint.h). The built-in
// providers' authorization pages are served here too (their default hosts are this service):
// opening one connects the source for the demo firm and sends the browser on to its return
// page, which says it can be closed. Disconnects and account removals are remembered.
void addDemoDataSourceRoutes(FakeService& service, const Clock& clock = Clock::system());

// The demo firm's source authorization map as the lead details carry it: Xero, QuickBooks,
// SharePoint, HubSpot and Google Drive connected; Jira's authorization expired.
Json demoSourceAuthorisations(const QDateTime& now);
