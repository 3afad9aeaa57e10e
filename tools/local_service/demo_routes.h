#pragma once

class Clock;
class FakeChatSocket;
class FakeService;

// Every route of the local stand-in service: the demo firm's accounts and their flows, sources,
// dashboard, members, permissions, company profile, reports, SharePoint tenant and assistant.
void addDemoRoutes(FakeService& service, FakeChatSocket& chat, const Clock& clock);
