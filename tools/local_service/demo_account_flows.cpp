/*
 * Registers scripted handlers on a FakeService for account verification, password reset and a
 * greeting of the day. Verification and reset accept only addresses that isDemoAddress recognises,
 * together with the shared kDemoAccountCode. Each handler answers with a small JSON body, built by
 * message or, for the greeting, directly. The greeting needs a bearer token that accountOf
 * resolves against the given Clock, which the handler holds by reference, so the clock must
 * outlive the service's routes.
 */
#include "local_service/demo_account_flows.h"

#include "core/clock.h"
#include "local_service/demo_accounts.h"

namespace {

// A newly registered firm waiting for its verification; the demo people are verified already.
constexpr char kNewFirmAddress[] = "new@northwind.example";

// Puts the text under server_message, so every success and error reply in this file has the same
// shape and differs only in status.
ScriptedResponse message(int status, const QString& text) {
    Json body = Json::object();
    body["server_message"] = json::toStd(text);
    return ScriptedResponse::json(status, json::serialize(body));
}

bool isDemoAddress(const QString& email) {
    // Surrounding spaces and letter case are ignored for the input, but usernames are compared as
    // stored, so they match only while stored in lower case.
    const QString address = email.trimmed().toLower();
    // This address passes verification and reset although it has no entry in demoAccounts, so the
    // sign-in handler never accepts it.
    if (address == QLatin1String(kNewFirmAddress))
        return true;
    for (const DemoAccount& account : demoAccounts()) {
        if (account.username == address)
            return true;
    }
    return false;
}

QString partOfDay(const QDateTime& now) {
    // Uses the local hour: 11:59 gives morning, 12:00 through 17:59 afternoon, and 18:00 onward
    // evening.
    const int hour = now.toLocalTime().time().hour();
    if (hour < 12)
        return QStringLiteral("Good morning");
    if (hour < 18)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

} // namespace

void addDemoAccountFlowRoutes(FakeService& service, const Clock& clock) {
    const QString code = QString::fromLatin1(kDemoAccountCode);

    // An unknown address and a wrong code get the same 400, so the reply does not reveal which
    // check failed.
    service.on("POST", "/api/v1/core/tenant/verify/", [code](const RecordedRequest& request) {
        const auto fields = request.formFields();
        if (!isDemoAddress(fields.value("email")) || fields.value("code") != code)
            return message(400, QStringLiteral("The verification code is not valid."));
        return message(200, QStringLiteral("Your account is verified."));
    });

    service.on("POST", "/api/v1/account/profile/start-reset-password/",
               [](const RecordedRequest& request) {
                   const QString email = request.formFields().value("email");
                   // Only the address is checked; no state changes, so repeated requests all
                   // succeed.
                   if (!isDemoAddress(email))
                       return message(404, QStringLiteral("No account uses this address."));
                   return message(200, QStringLiteral("We have e-mailed a reset code to ") + email +
                                           QStringLiteral("."));
               });

    service.on("POST", "/api/v1/account/profile/reset-password/",
               [code](const RecordedRequest& request) {
                   const auto fields = request.formFields();
                   // Checks run address, code, password in that order, so an unknown address gets
                   // 404 even with a wrong code; the new password is only tested for being
                   // non-empty and is not kept.
                   if (!isDemoAddress(fields.value("email")))
                       return message(404, QStringLiteral("No account uses this address."));
                   if (fields.value("code") != code)
                       return message(400, QStringLiteral("The reset code is not valid."));
                   if (fields.value("password").isEmpty())
                       return message(400, QStringLiteral("The password is missing."));
                   return message(200, QStringLiteral("Your password has been reset."));
               });

    service.on("GET", "/api/v1/app/ask-wembra/greeting/", [&clock](const RecordedRequest& request) {
        const auto account = accountOf(request, clock);
        if (!account)
            return message(401, QStringLiteral("Not authenticated"));
        Json body = Json::object();
        // The service's greetings come with blanks around them at times.
        body["greeting"] = json::toStd(
            QStringLiteral("  %1, %2! Ask me anything about the firm's numbers today.  ")
                .arg(partOfDay(clock.now()), account->firstName));
        return ScriptedResponse::json(200, json::serialize(body));
    });
}
