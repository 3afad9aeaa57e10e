#pragma once

#include "core/json.h"

#include <QDateTime>

class FakeService;

// Believable answers for the data-source routines, so the source pages can be tried against
// the local service: connected sources, two Xero organisations, QuickBooks companies,
// SharePoint sites, libraries and cached files, and chosen Google Drive files.
void addDemoDataSourceRoutes(FakeService& service);

// The demo firm's source authorization map as the lead details carry it: Xero, QuickBooks,
// SharePoint, HubSpot and Google Drive connected; Jira's authorization expired.
Json demoSourceAuthorisations(const QDateTime& now);
