/*
 * Registers every group of demo routes on one service, handing the clock to the groups that read
 * it and the chat socket to the assistant.
 */
#include "local_service/demo_routes.h"

#include "local_service/demo_account_flows.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_chat.h"
#include "local_service/demo_company_profile.h"
#include "local_service/demo_dashboard.h"
#include "local_service/demo_datasources.h"
#include "local_service/demo_members.h"
#include "local_service/demo_permissions.h"
#include "local_service/demo_reports.h"
#include "local_service/demo_sharepoint.h"

void addDemoRoutes(FakeService& service, FakeChatSocket& chat, const Clock& clock) {
    addDemoAccountRoutes(service, clock);
    addDemoAccountFlowRoutes(service, clock);
    addDemoDataSourceRoutes(service, clock);
    addDemoDashboardRoutes(service, clock);
    addDemoMemberRoutes(service, clock);
    addDemoPermissionRoutes(service, clock);
    addDemoCompanyProfileRoutes(service, clock);
    addDemoReportRoutes(service, clock);
    // The SharePoint group keeps its own state and takes no clock.
    addDemoSharepointRoutes(service);
    addDemoChat(service, chat, clock);
}
