/*
 * Keeps the demo firm's company profile on the fake service and lets the firm's lead confirm it.
 * The profile object is a child of the service, found by object name and created on first use, so
 * every caller of of() shares one copy. The confirm route checks the account, requires all nine
 * form fields and saves them. applyTo later copies the saved fields into lead details.
 */
#include "local_service/demo_company_profile.h"

#include "local_service/demo_accounts.h"
#include "support/fake_service.h"

#include <array>

namespace {

// The route refuses the save unless every one of these is present; applyTo reads them all with
// at().
constexpr std::array<const char*, 9> kFormFields{
    "company_name",   "contact_first_name", "contact_last_name",
    "contact_mobile", "address_line_1",     "address_line_2",
    "address_line_3", "postal_code",        "www"};

ScriptedResponse message(int status, const char* text) {
    return ScriptedResponse::json(status, json::serialize({{"server_message", text}}));
}

} // namespace

DemoCompanyProfile::DemoCompanyProfile(FakeService& service)
    : QObject(&service) {
    setObjectName(QStringLiteral("demoCompanyProfile"));
}

DemoCompanyProfile& DemoCompanyProfile::of(FakeService& service) {
    auto* profile = service.findChild<DemoCompanyProfile*>(QStringLiteral("demoCompanyProfile"),
                                                           Qt::FindDirectChildrenOnly);
    // The new object is owned by the service through its parent, so nothing here deletes it.
    return profile ? *profile : *new DemoCompanyProfile(service);
}

void DemoCompanyProfile::applyTo(Json& leadDetails) const {
    if (!m_saved)
        return;
    const Json& f = *m_saved;
    leadDetails["company_name"] = f.at("company_name");
    leadDetails["contact"] = {{"first_name", f.at("contact_first_name")},
                              {"last_name", f.at("contact_last_name")},
                              {"mobile", f.at("contact_mobile")}};
    leadDetails["address"] = {{"line_1", f.at("address_line_1")},
                              {"line_2", f.at("address_line_2")},
                              {"line_3", f.at("address_line_3")},
                              {"postal_code", f.at("postal_code")}};
    leadDetails["www"] = f.at("www");
    leadDetails["profile_complete"] = true;
}

void addDemoCompanyProfileRoutes(FakeService& service, const Clock& clock) {
    DemoCompanyProfile& profile = DemoCompanyProfile::of(service);
    service.on("POST", "/api/v1/core/lead/complete/",
               [&clock, &profile](const RecordedRequest& request) {
                   const auto account = accountOf(request, clock);
                   if (!account)
                       return message(401, "Not authenticated");
                   // Both must hold: user type 10 and the tenant-lead flag.
                   if (account->userType != 10 || !account->tenantLead)
                       return message(403, "Only the firm's lead can change its profile.");
                   const auto sent = request.formFields();
                   Json fields = Json::object();
                   for (const char* name : kFormFields) {
                       const auto it = sent.find(QString::fromLatin1(name));
                       // A missing field stops the save with 400 and leaves the earlier profile in
                       // place; an empty value is accepted.
                       if (it == sent.end())
                           return message(400, "The company profile is incomplete.");
                       fields[name] = json::toStd(*it);
                   }
                   // Replaces the whole earlier profile.
                   profile.save(std::move(fields));
                   return message(200, "Profile updated.");
               });
}
