/*
 * Signs a lead in against a fake service. The constructor scripts the profile and lead-detail
 * replies, waits for the auth provider's restore to end, signs in with a fresh token and then
 * clears the recorded requests, so each test starts with an empty request log. The lead-detail
 * reply is built from leadDetails at every request, so setAuthorisation changes what the next load
 * returns. services() hands out handler services whose waits, browser openings and output lines
 * only append to events, and opened() reads the addresses back from there.
 */
#pragma once

#include "core/task_utils.h"
#include "datasources/handler_services.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_service.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QStringList>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// A lead signed in against a fake service, with handler services that record what the
// connectors asked of the platform (waits, addresses, lines) instead of doing it.
class SourceHandlerFixture {
public:
    static constexpr char kProfilePath[] = "/api/v1/app/user/profile/";
    static constexpr char kLeadPath[] = "/api/v1/core/lead/details/";
    // The same tenant uuid that leadDetails carries.
    static constexpr char kTenantUuid[] = "6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a";

    FakeService service;
    // Members are built in declaration order, so service already exists when its API settings are
    // read here.
    ScopedApiSettings settings{service.apiSettings()};
    FakeSecureStore store;
    FakeClock clock;
    NotificationScheduler scheduler;
    // Created in the constructor body, after the replies are scripted, so any request the provider
    // makes when it starts finds them.
    std::unique_ptr<AuthProvider> provider;

    // Lead details as the service sends them; "datasource_auth" and the tenant uuid vary.
    Json leadDetails;

    // Everything the connectors asked of the platform, in order: "wait 2000", "open <url>",
    // "line <text>".
    QStringList events;
    QList<bool> loading;

    SourceHandlerFixture() {
        leadDetails = Json::parse(
            R"({"company_name":"Firm","contact":{},"address":{},"onboarding_jobs":{},)"
            R"("tenant":{"uuid":"6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a"},"datasource_auth":{}})");
        service.on("GET", kProfilePath,
                   ScriptedResponse::json(200, R"({"user_type":10,"is_tenant_lead":true})"));
        // The reply is serialised from leadDetails on each request, not once, so edits made after
        // construction reach later loads.
        service.on("GET", kLeadPath, [this](const RecordedRequest&) {
            return ScriptedResponse::json(200, QByteArray::fromStdString(leadDetails.dump()));
        });
        provider = std::make_unique<AuthProvider>(AuthProvider::Services{store, clock, scheduler});
        // Gives the provider's restore up to 5000 ms; if it is still loading after that, the whole
        // test binary aborts.
        if (!QTest::qWaitFor([this] { return !provider->isLoading(); }, 5000))
            qFatal("the restore did not end");
        // The token expires an hour after the fake clock's time and was issued a minute before it,
        // so it is current when the sign-in reads it.
        const QString token =
            makeJwt({{"exp", clock.seconds() + 3600}, {"iat", clock.seconds() - 60}});
        awaitTask(provider->login(token, false));
        // Drops the restore and sign-in requests, so counts such as lead-detail loads include only
        // what the test caused.
        service.clearRequests();
    }

    // Lets started tasks run before the members they use are destroyed; members go only after this
    // body returns.
    ~SourceHandlerFixture() { settle(); }

    // Sets the authorization entry of a source (or removes it when entry is null).
    void setAuthorisation(const char* authKey, const Json& entry) {
        // A null entry removes the source's key from "datasource_auth"; any other value sets or
        // replaces it.
        if (entry.is_null())
            leadDetails["datasource_auth"].erase(authKey);
        else
            leadDetails["datasource_auth"][authKey] = entry;
    }

    // The fake clock's time shifted by `seconds` (negative for the past), as ISO text in UTC;
    // isoIn(3600) is an hour ahead.
    std::string isoIn(int seconds) const {
        return clock.now().addSecs(seconds).toUTC().toString(Qt::ISODate).toStdString();
    }

    // Fixed addresses and client ids, so a test can compare the addresses handed to the browser
    // with exact text.
    static OAuthSettings oauthSettings() {
        OAuthSettings s;
        s.webAppBaseUrl = QStringLiteral("https://app.wembra.example");
        s.hubspot = {QStringLiteral("https://auth.hubspot.example"), QStringLiteral("hs-id")};
        s.jira = {QStringLiteral("https://auth.jira.example"), QStringLiteral("jira-id")};
        s.pipedrive = {QStringLiteral("https://auth.pipedrive.example"), QStringLiteral("pd-id")};
        s.quickbooks = {QStringLiteral("https://appcenter.qb.example"), QStringLiteral("qb-id")};
        s.sharepoint = {QStringLiteral("https://login.ms.example"), QStringLiteral("sp-id")};
        s.xero = {QStringLiteral("https://identity.xero.example"), QStringLiteral("xero-id")};
        s.jiraAudience = QStringLiteral("api.jira.example");
        return s;
    }

    HandlerServices services() {
        HandlerServices s;
        s.clock = &clock;
        // Records the wait and returns at once, so no time passes; a 2 s wait is recorded as "wait
        // 2000".
        s.delay = [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            events.append(QStringLiteral("wait %1").arg(duration.count()));
            co_return;
        };
        // The address is recorded in its encoded form, with percent escapes, as toEncoded gives
        // it.
        s.openUrl = [this](const QUrl& url) {
            events.append(QStringLiteral("open ") + QString::fromLatin1(url.toEncoded()));
        };
        s.writeLine = [this](const QString& line) {
            events.append(QStringLiteral("line ") + line);
        };
        s.oauth = oauthSettings();
        return s;
    }

    // The addresses handed to the browser so far.
    QStringList opened() const {
        QStringList urls;
        for (const QString& e : events) {
            // mid(5) drops the five characters of "open ", leaving only the address.
            if (e.startsWith(QLatin1String("open ")))
                urls.append(e.mid(5));
        }
        return urls;
    }
};
