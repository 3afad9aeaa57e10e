/*
 * Serves the data-source side of the fake service from one DemoSourceState shared with the rest of
 * the demo. The authorize pages check a request's return address and firm state, connect the named
 * source and redirect to the return page, which shows fixed text. For the handed-out sources, the
 * auth-url route points at a consent page of this service whose visit connects the source. Further
 * routes disconnect sources, list and remove QuickBooks companies and Xero organisations through
 * the same state, and return a fixed Drive file list.
 */
#include "local_service/demo_datasources.h"

#include "local_service/demo_source_state.h"
#include "support/fake_service.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// clang-format off
// One JSON answer per line; the demo firm is a small joinery business.
const QByteArray kDriveFiles =
    R"json({"files":[{"id":"1a2B3c","name":"Quarterly forecast 2026.xlsx"},{"id":"4d5E6f","name":"Staff handbook.docx"},{"id":"7g8H9i","name":"Board pack - November.pdf"}]})json";
// clang-format on

ScriptedResponse ok(const QByteArray& body) {
    return ScriptedResponse::json(200, body);
}

ScriptedResponse jsonOf(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

// The return pages' names are the sources' authorization keys.
const char* const kAuthenticators[] = {"hubspot",    "atlassian",  "pipedrive",
                                       "quickbooks", "sharepoint", "xero"};

// Where the built-in providers' authorization pages live (HubSpot and Pipedrive share one).
const char* const kAuthorizationPaths[] = {"/oauth/authorize", "/authorize", "/connect/oauth2",
                                           "/common/adminconsent", "/identity/connect/authorize"};

ScriptedResponse plainText(int status, const QByteArray& text) {
    return ScriptedResponse::raw(status, text, "text/plain; charset=utf-8");
}

// A provider's consent page, granted at once: the source is connected for the demo firm and
// the browser goes on to the return page named in the request. Only this firm's state and a
// return page on loopback are accepted.
ScriptedResponse authorize(DemoSourceState& state, const RecordedRequest& request) {
    // Query values are fully decoded, so an encoded redirect_uri is checked as plain text.
    const QUrlQuery query(QString::fromLatin1(request.query));
    const QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString firm = query.queryItemValue("state", QUrl::FullyDecoded);
    const QStringList segments = back.path().split(u'/', Qt::SkipEmptyParts);
    // Any port is accepted; only the host is checked.
    const bool loopback = back.host() == u"127.0.0.1" || back.host() == u"localhost";
    if (!back.isValid() || !loopback || segments.size() != 2 || segments[0] != u"authenticators")
        return plainText(400, "Unknown return address.\n");
    // The state must be "p:" followed by the demo tenant's uuid.
    if (firm != QStringLiteral("p:") + DemoSourceState::kTenantUuid)
        return plainText(400, "Unknown firm.\n");
    bool known = false;
    for (const char* name : kAuthenticators)
        known = known || segments[1] == QLatin1String(name);
    if (!known)
        return plainText(400, "Unknown source.\n");
    // The source is marked connected before the redirect, so a check right after sees it.
    state.connect(segments[1]);
    QUrl next = back;
    QUrlQuery answer;
    // The code is fixed and the state echoed back, replacing any query the return page had.
    answer.addQueryItem("code", "demo-code");
    answer.addQueryItem("state", firm);
    next.setQuery(answer);
    ScriptedResponse redirect = plainText(302, "Authorized.\n");
    redirect.headers.append({"Location", next.toEncoded()});
    return redirect;
}

} // namespace

void addDemoDataSourceRoutes(FakeService& service, const Clock& clock) {
    const QString core = QStringLiteral("/api/v1/core/");
    DemoSourceState& state = DemoSourceState::of(service, clock);
    // Every provider path shares one handler, so the path does not decide the source; the return
    // page's last segment does.
    for (const char* path : kAuthorizationPaths)
        service.on("GET", path,
                   [&state](const RecordedRequest& request) { return authorize(state, request); });
    for (const char* name : kAuthenticators)
        service.on("GET", QStringLiteral("/authenticators/%1/").arg(QLatin1String(name)),
                   plainText(200, "Ask Wembra AI: the connection is done. You can close this "
                                  "page and press Check Connection in the app.\n"));
    // The sources whose consent address the service hands out: the address is a page of this
    // service that grants at once, so "Check Connection" then shows the source connected.
    const struct {
        // Used in the route paths.
        const char* keyword;
        // The name under which the source is connected.
        const char* authKey;
    } handedOut[] = {{"asana", "asana"}, {"dropbox", "dropbox"}, {"google-drive", "google_drive"}};
    for (const auto& source : handedOut) {
        const QString consent =
            QStringLiteral("/demo-consent/%1/").arg(QLatin1String(source.keyword));
        // An absolute address on this service's base URL.
        const Json answer = {{"auth_url", json::toStd(service.baseUrl() + consent)}};
        service.on("POST", core + source.keyword + "/auth-url/", jsonOf(200, answer));
        const QString authKey = QLatin1String(source.authKey);
        // The visit connects the source without checking any query or account.
        service.on("GET", consent, [&state, authKey](const RecordedRequest&) {
            state.connect(authKey);
            return plainText(200, "Ask Wembra AI: the connection is done. You can close this "
                                  "page and press Check Connection in the app.\n");
        });
    }
    service.on("DELETE", core + "datasource/disconnect-connection/",
               [&state](const RecordedRequest& request) {
                   // The route answers 200 whatever the keyword, even an empty one.
                   state.disconnect(request.formFields().value("datasource_keyword"));
                   return ok(R"({"server_message":"Disconnected."})");
               });
    service.on("GET", core + "quickbooks/companies/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"companies", state.quickbooksCompanies()}});
    });
    service.on("GET", core + "xero/organisations/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"organisations", state.xeroOrganisations()}});
    });
    service.on("POST", core + "quickbooks/company/", [&state](const RecordedRequest& request) {
        // A false result from the state, as for an unknown realm_id, means 404.
        if (!state.removeQuickbooksCompany(request.formFields().value("realm_id")))
            return jsonOf(404, {{"server_message", "No such company."}});
        return ok(R"({"server_message":"Removed."})");
    });
    service.on("POST", core + "xero/organisation/", [&state](const RecordedRequest& request) {
        if (!state.removeXeroOrganisation(request.formFields().value("tenant_id")))
            return jsonOf(404, {{"server_message", "No such organisation."}});
        return ok(R"({"server_message":"Removed."})");
    });
    service.on("GET", core + "google-drive/selected-files/", ok(kDriveFiles));
}

// Times are relative to now, in UTC ISO form. The five connected sources were authorized 14 days
// back and expire 30 days ahead; "atlassian" was authorized 120 days back and expired 30 days ago.
Json demoSourceAuthorisations(const QDateTime& now) {
    const auto at = [&now](qint64 days) {
        return now.addDays(days).toUTC().toString(Qt::ISODate).toStdString();
    };
    Json map = Json::object();
    for (const char* key : {"xero", "quickbooks", "sharepoint", "hubspot", "google_drive"})
        map[key] = {{"last_auth", at(-14)}, {"auth_expiry", at(30)}};
    map["atlassian"] = {{"last_auth", at(-120)}, {"auth_expiry", at(-30)}};
    return map;
}
