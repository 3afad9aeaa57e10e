/*
 * Sends the account requests that need only the application token, plus the greeting request that
 * uses the user's bearer key. The three form routines go through accountRequest, which posts the
 * fields, turns any status outside 200 to 299 into the standard failure and returns the body's
 * "server_message" text. fetchGreeting has its own looser checks and only two failure texts.
 */
#include "core/wembra_ai_handler/account.h"

#include "core/api_failure.h"
#include "core/app_error.h"
#include "core/http_transport.h"

namespace wembra_ai_handler {

using namespace api_failure;

namespace {

// The three account routines share their form: the application's token, a form body, and the
// service's message as the result.
QCoro::Task<QString> accountRequest(QString path, FormFields fields) {
    const auto request =
        makeRequest("POST", path, HeaderSet::ApplicationToken, {}, std::move(fields));
    const ApiResponse r = co_await performRequest(request);
    if (r.status < 200 || r.status > 299)
        raiseStandard(r);
    co_return json::requireText(r.declaredJson(), "server_message");
}

} // namespace

QCoro::Task<QString> initResetPassword(QString email) {
    return accountRequest(QStringLiteral("/api/v1/account/profile/start-reset-password/"),
                          FormFields{{QStringLiteral("email"), email}});
}

QCoro::Task<QString> finishResetPassword(QString email, QString code, QString password) {
    return accountRequest(QStringLiteral("/api/v1/account/profile/reset-password/"),
                          FormFields{{QStringLiteral("email"), email},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("password"), password}});
}

QCoro::Task<QString> verifyATenant(QString email, QString code) {
    return accountRequest(
        QStringLiteral("/api/v1/core/tenant/verify/"),
        FormFields{{QStringLiteral("email"), email}, {QStringLiteral("code"), code}});
}

QCoro::Task<QString> fetchGreeting(QString token) {
    const auto request =
        makeRequest("GET", "/api/v1/app/ask-wembra/greeting/", HeaderSet::BearerRequestKey, token);
    const ApiResponse r = co_await performRequest(request);
    // Only statuses above 300 fail here; 300 itself and the other 2xx and 3xx replies go on to the
    // body check.
    if (r.status > 300)
        raise(QString::number(r.status) + QStringLiteral(":Fetching a greeting failed."));
    std::optional<QString> greeting;
    try {
        // Any AppError from reading the body, such as a reply that is not an object, leaves
        // greeting empty, so it falls through to the fixed internal-error text below.
        greeting = json::memberTextForm(json::requireObject(r.utf8Json()), "greeting");
    } catch (const AppError&) {
    }
    const QString text = greeting.value_or(QString()).trimmed();
    // A greeting of only blanks, for example "  ", trims to empty and fails the same way as a
    // missing one.
    if (text.isEmpty())
        raise(QStringLiteral("Internal Error, Fetching a greeting failed."));
    co_return text;
}

} // namespace wembra_ai_handler
