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
const QByteArray kConnectedSites =
    R"json([{"site_id":"site-ops","group_name":"Operations"}])json";
const QByteArray kAvailableSites =
    R"json({"available_sites":[{"site_id":"site-ops","group_name":"Operations"},{"site_id":"site-fin","group_name":"Finance"},{"site_id":"site-hr","group_name":"People & Culture"}]})json";
const QByteArray kBrowseSites =
    R"json({"sites":[{"site_id":"site-ops","group_name":"Operations"},{"site_id":"site-fin","group_name":"Finance"}]})json";
const QByteArray kDrives =
    R"json({"drives":[{"drive_id":"drive-docs","name":"Documents","description":"Shared documents"},{"drive_id":"drive-arch","name":"Archive","description":"Closed projects"}]})json";
const QByteArray kRootItems =
    R"json({"items":[{"item_id":"folder-2026","name":"2026","is_folder":true},{"item_id":"file-plan","file_id":"file-plan","name":"Business plan.docx","is_folder":false,"size":48213},{"item_id":"file-prices","file_id":"file-prices","name":"Price list.xlsx","is_folder":false,"size":"19876"}]})json";
const QByteArray kFolderItems =
    R"json({"items":[{"item_id":"file-q3","file_id":"file-q3","name":"Q3 review.pptx","is_folder":false,"size":2250112}]})json";
const QByteArray kSearchItems =
    R"json({"items":[{"item_id":"file-prices","file_id":"file-prices","name":"Price list.xlsx","is_folder":false,"size":"19876"}]})json";
const QByteArray kCachedFiles =
    R"json({"cached_files":[{"file_id":"file-plan","file_name":"Business plan.docx","site_id":"site-ops","metadata":{"mime_type":"application/vnd.openxmlformats-officedocument.wordprocessingml.document"}},{"file_id":"file-prices","file_name":"Price list.xlsx","site_id":"site-fin","metadata":{"mime_type":"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}}]})json";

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
    const QUrlQuery query(QString::fromLatin1(request.query));
    const QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString firm = query.queryItemValue("state", QUrl::FullyDecoded);
    const QStringList segments = back.path().split(u'/', Qt::SkipEmptyParts);
    const bool loopback = back.host() == u"127.0.0.1" || back.host() == u"localhost";
    if (!back.isValid() || !loopback || segments.size() != 2 || segments[0] != u"authenticators")
        return plainText(400, "Unknown return address.\n");
    if (firm != QStringLiteral("p:") + DemoSourceState::kTenantUuid)
        return plainText(400, "Unknown firm.\n");
    bool known = false;
    for (const char* name : kAuthenticators)
        known = known || segments[1] == QLatin1String(name);
    if (!known)
        return plainText(400, "Unknown source.\n");
    state.connect(segments[1]);
    QUrl next = back;
    QUrlQuery answer;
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
    for (const char* path : kAuthorizationPaths)
        service.on("GET", path,
                   [&state](const RecordedRequest& request) { return authorize(state, request); });
    for (const char* name : kAuthenticators)
        service.on("GET", QStringLiteral("/authenticators/%1/").arg(QLatin1String(name)),
                   plainText(200, "Ask Wembra AI: the connection is done. You can close this "
                                  "page and press Check Connection in the app.\n"));
    for (const char* keyword : {"asana", "dropbox", "google-drive"}) {
        // A placeholder provider page on a reserved domain: nothing real is ever contacted.
        const QByteArray body = QByteArray(R"({"auth_url":"https://auth.example.com/)") + keyword +
                                R"(/authorize?client_id=demo&response_type=code"})";
        service.on("POST", core + keyword + "/auth-url/", ok(body));
    }
    service.on("DELETE", core + "datasource/disconnect-connection/",
               [&state](const RecordedRequest& request) {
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

    service.on("GET", core + "sharepoint/connected-sites/", ok(kConnectedSites));
    service.on("GET", core + "sharepoint/get-available-sites/", ok(kAvailableSites));
    service.on("POST", core + "sharepoint/site/", ok("{}"));
    service.on("DELETE", core + "sharepoint/site/", ok("{}"));
    service.on("GET", core + "sharepoint/browse/sites/", ok(kBrowseSites));
    service.on("POST", core + "sharepoint/browse/drives/", ok(kDrives));
    service.on("POST", core + "sharepoint/browse/folder/", [](const RecordedRequest& request) {
        return ok(request.body.contains("item_id=") ? kFolderItems : kRootItems);
    });
    service.on("POST", core + "sharepoint/browse/search/", ok(kSearchItems));
    service.on("GET", core + "sharepoint/cached-files/", ok(kCachedFiles));
    service.on("GET", core + "sharepoint/cache-status/", ok(R"({"status":"COMPLETED"})"));
    service.on("POST", core + "sharepoint/delete-cached-file/",
               ok(R"({"server_message":"File removed from cache."})"));
    service.on("POST", core + "sharepoint/add-to-cached-files/",
               ok(R"({"message":"Files queued for caching."})"));
    service.on("POST", core + "sharepoint/start-cache/", ok("{}"));
    service.on("POST", core + "sharepoint/set-email/", ok("{}"));
}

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
