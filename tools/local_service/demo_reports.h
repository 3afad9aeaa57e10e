#pragma once

class Clock;
class FakeService;

// The demo lead's scheduled reports, kept in memory: tools of Jira (with boards and sprints),
// Xero (per organisation) and HubSpot, filters of every kind (assignees and contacts loaded
// from paths of this service), and a daily and a monthly report. Adding, editing, removing and
// test-sending change the next load; a tool already on the report of that frequency answers 409.
void addDemoReportRoutes(FakeService& service, const Clock& clock);
