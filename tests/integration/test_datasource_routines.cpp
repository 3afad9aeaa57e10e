/*
 * Calls each free data-source coroutine of wembra_ai_handler against a recording fake service and
 * checks its request and its result. routine() maps a short name to the expected method, the path
 * and a coroutine that runs one routine and turns its result into text. Rendered JSON comes
 * through shown(), and an empty result or a routine without one becomes "nothing". outcomes pairs
 * each routine with one scripted status and body and compares that text, failures included.
 * requestBodies checks the bodies that were sent. The remaining slots cover query encoding, the
 * Authorization header, the removal branch of site adding, the optional item id and body decoding.
 * ServiceFixture is rebuilt for every slot, so requests() holds only the current test's traffic.
 */
#include "core/wembra_ai_handler/datasources.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "support/routine_case.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

// Passed as the user token to every routine that takes one.
const QString kToken = QStringLiteral("header.payload.sig");

// Any name not matched falls through to the last entry, which is how "setEmail" is reached.
Routine routine(const QString& name) {
    using T = QCoro::Task<QString>;
    if (name == "authUrl")
        return {"POST", "/api/v1/core/asana/auth-url/", []() -> T {
                    // An empty optional URL becomes "nothing", which makes a null auth_url visible
                    // in the text.
                    const auto url = co_await getDatasourceAuthUrl("p-uuid", "asana");
                    co_return url.value_or(QStringLiteral("nothing"));
                }};
    if (name == "disconnect")
        return {"DELETE", "/api/v1/core/datasource/disconnect-connection/", []() -> T {
                    // Disconnect returns nothing, so only a failure changes the text from
                    // "nothing".
                    co_await disconnectDataSource(kToken, "atlassian");
                    co_return QStringLiteral("nothing");
                }};
    if (name == "qbList")
        return {"GET", "/api/v1/core/quickbooks/companies/", []() -> T {
                    co_return shown(co_await fetchQBTenant(kToken));
                }};
    if (name == "xeroList")
        return {"GET", "/api/v1/core/xero/organisations/", []() -> T {
                    co_return shown(co_await fetchXeroTenant(kToken));
                }};
    if (name == "qbRemove")
        return {"POST", "/api/v1/core/quickbooks/company/", []() -> T {
                    co_return shown(co_await removeQBTenant(kToken, "r1"));
                }};
    if (name == "xeroRemove")
        return {"POST", "/api/v1/core/xero/organisation/", []() -> T {
                    co_return shown(co_await removeXeroTenant(kToken, "t1"));
                }};
    if (name == "driveFiles")
        return {"GET", "/api/v1/core/google-drive/selected-files/", []() -> T {
                    co_return shown(co_await getAllGoogleDriveFiles("p-uuid"));
                }};
    if (name == "activeSites")
        return {"GET", "/api/v1/core/sharepoint/connected-sites/", []() -> T {
                    co_return shown(co_await getActiveSharepointSites(kToken));
                }};
    if (name == "allSites")
        return {"GET", "/api/v1/core/sharepoint/get-available-sites/", []() -> T {
                    co_return shown(co_await getAllSharepointSites(kToken));
                }};
    if (name == "addSite")
        return {"POST", "/api/v1/core/sharepoint/site/", []() -> T {
                    co_await addSharepointSiteToTenant(kToken, "s1", false);
                    co_return QStringLiteral("nothing");
                }};
    if (name == "browseSites")
        return {"GET", "/api/v1/core/sharepoint/browse/sites/", []() -> T {
                    co_return shown(co_await browseSharepointSites(kToken));
                }};
    if (name == "browseDrives")
        return {"POST", "/api/v1/core/sharepoint/browse/drives/", []() -> T {
                    co_return shown(co_await browseSharepointDrives(kToken, "s1"));
                }};
    if (name == "browseFolder")
        return {"POST", "/api/v1/core/sharepoint/browse/folder/", []() -> T {
                    // std::nullopt as item id leaves item_id out of the form body.
                    co_return shown(co_await browseSharepointFolder(kToken, "d1", std::nullopt));
                }};
    if (name == "search")
        return {"POST", "/api/v1/core/sharepoint/browse/search/", []() -> T {
                    co_return shown(co_await searchSharepointDrive(kToken, "d1", "q"));
                }};
    if (name == "cachedFiles")
        return {"GET", "/api/v1/core/sharepoint/cached-files/", []() -> T {
                    co_return shown(co_await getSharepointCachedFiles(kToken));
                }};
    if (name == "cacheStatus")
        return {"GET", "/api/v1/core/sharepoint/cache-status/", []() -> T {
                    // The cache status is already text and is returned as it is.
                    co_return co_await checkSharepointCacheStatus(kToken);
                }};
    if (name == "deleteCached")
        return {"POST", "/api/v1/core/sharepoint/delete-cached-file/", []() -> T {
                    co_return co_await deleteSharepointCachedFile(kToken, "f1");
                }};
    if (name == "addCached")
        return {"POST", "/api/v1/core/sharepoint/add-to-cached-files/", []() -> T {
                    co_return shown(co_await addFilesToSharepointCache(kToken, Json::array()));
                }};
    if (name == "startCache")
        return {"POST", "/api/v1/core/sharepoint/start-cache/", []() -> T {
                    co_await startSharepointCache(kToken);
                    co_return QStringLiteral("nothing");
                }};
    // The default entry for every other name.
    return {"POST", "/api/v1/core/sharepoint/set-email/", []() -> T {
                co_await setEmailToSharepointCache(kToken, "a@b.example", "17");
                co_return QStringLiteral("nothing");
            }};
}

} // namespace

// The data-source routines against a recording fake service: requests, results and the failure
// texts of each routine.
class TestDatasourceRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Points into the current fixture: set again by each init and left dangling after cleanup
    // until the next init.
    FakeService* m_service = nullptr;

private slots:
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void outcomes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // a failure is compared by its beginning
        // Converts the literals into the column types; expected is read as UTF-8.
        const auto row = [](const char* label, const char* name, int status, const char* body,
                            const char* expected) {
            QTest::newRow(label) << QString::fromLatin1(name) << status << QByteArray(body)
                                 << QString::fromUtf8(expected);
        };
        row("authUrl 200", "authUrl", 200, R"({"auth_url":"https://a.example/x"})",
            "https://a.example/x");
        row("authUrl null", "authUrl", 200, R"({"auth_url":null})", "nothing");
        // Plain routines join status and message with no space; the remove routines put a space
        // after the colon.
        row("authUrl 400", "authUrl", 400, R"({"server_message":"No"})", "Exception: 400:No");
        row("disconnect 200", "disconnect", 200, "{}", "nothing");
        // Disconnect accepts only 200; a 201 without server_message fails with "null" as its
        // message.
        row("disconnect 201", "disconnect", 201, "{}", "Exception: 201:null");
        row("qb 200", "qbList", 200, R"({"companies":[{"realm_id":"1"}]})",
            R"([{"realm_id":"1"}])");
        // A 404 on a list gives an empty array rather than a failure.
        row("qb 404", "qbList", 404, "{}", "[]");
        // A missing member or an element that is not an object fails with a TypeError text.
        row("qb missing member", "qbList", 200, "{}", "TypeError");
        row("qb element not object", "qbList", 200, R"({"companies":[1]})", "TypeError");
        row("xero 404", "xeroList", 404, "", "[]");
        // A 500 gives the fixed "Internal server error" text with no status.
        row("xero 500", "xeroList", 500, "", "Exception: Internal server error");
        row("qb remove 200", "qbRemove", 200, "{}", "nothing");
        // A 302 on removal returns the body instead of failing.
        row("qb remove 302", "qbRemove", 302, R"({"moved":true})", R"({"moved":true})");
        row("qb remove 404", "qbRemove", 404, R"({"server_message":"Gone"})",
            "Exception: 404: Gone");
        row("xero remove 302", "xeroRemove", 302, R"({"a":1})", R"({"a":1})");
        row("xero remove 409 null", "xeroRemove", 409, "{}", "Exception: 409: null");
        row("xero remove 502", "xeroRemove", 502, "", "Exception: Internal server error");
        row("drive files", "driveFiles", 200, R"({"files":[{"id":"f"}]})", R"([{"id":"f"}])");
        // A missing or null files member gives no result, while a files member that is not a list
        // is a TypeError.
        row("drive files missing", "driveFiles", 200, "{}", "nothing");
        row("drive files null", "driveFiles", 200, R"({"files":null})", "nothing");
        row("drive files 404", "driveFiles", 404, "", "[]");
        row("drive files not list", "driveFiles", 200, R"({"files":{}})", "TypeError");
        row("active sites", "activeSites", 200, R"([{"id":"s","name":"Team"}])",
            R"([{"id":"s","name":"Team"}])");
        // A site whose id is a number, not text, is a TypeError.
        row("active sites numeric member", "activeSites", 200, R"([{"id":1}])", "TypeError");
        row("all sites missing", "allSites", 200, "{}", "[]");
        row("all sites", "allSites", 200, R"({"available_sites":[{"id":"s"}]})", R"([{"id":"s"}])");
        row("add site 403", "addSite", 403, R"({"server_message":"No"})", "Exception: 403:No");
        // When server_message is absent or null, each status gets a fixed default message; a given
        // message replaces it.
        row("browse sites 400 empty", "browseSites", 400, "{}",
            "Exception: 400:SharePoint not connected.");
        row("browse sites 400 message", "browseSites", 400, R"({"server_message":"X"})",
            "Exception: 400:X");
        // A 401 with a body that is not JSON still gives the fixed Unauthorized text.
        row("browse sites 401", "browseSites", 401, "not json", "Exception: 401:Unauthorized");
        row("browse sites 428 standard", "browseSites", 428, R"({"server_message":"P"})",
            "Exception: 428:P");
        row("browse sites missing", "browseSites", 200, "{}", "[]");
        // A 428 names the parameter each routine requires.
        row("browse drives 428", "browseDrives", 428, "",
            "Exception: 428:Missing required parameter site_id.");
        row("browse drives 400", "browseDrives", 400, R"({"server_message":null})",
            "Exception: 400:SharePoint not connected.");
        row("browse folder 428", "browseFolder", 428, "",
            "Exception: 428:Missing required parameter drive_id.");
        row("browse folder 401", "browseFolder", 401, "", "Exception: 401:Unauthorized");
        row("browse folder 503", "browseFolder", 503, "", "Exception: Internal server error");
        row("search 428", "search", 428, "", "Exception: 428:Missing required parameters.");
        row("search 404", "search", 404, R"({"server_message":"N"})", "Exception: 404:N");
        // A list body where an object is expected is a TypeError.
        row("search list body", "search", 200, "[]", "TypeError");
        row("cached files 401", "cachedFiles", 401, "", "Exception: 401:Unauthorized");
        row("cached files", "cachedFiles", 200, R"({"cached_files":[{"id":"c"}]})",
            R"([{"id":"c"}])");
        row("cache status 200", "cacheStatus", 200, R"({"status":"RUNNING"})", "RUNNING");
        // For the cache status, 404 gives "FAILED", and any other failing status gives the fixed
        // server-error text even when it carries a message.
        row("cache status 404", "cacheStatus", 404, "", "FAILED");
        row("cache status 403", "cacheStatus", 403, R"({"server_message":"X"})",
            "Exception: Internal server error");
        // Without server_message, a fixed confirmation text is returned.
        row("delete cached default", "deleteCached", 200, "{}", "File removed from cache.");
        row("delete cached message", "deleteCached", 200, R"({"server_message":"Done"})", "Done");
        row("delete cached 404", "deleteCached", 404, "",
            "Exception: 404:File not found in cache.");
        row("delete cached 428", "deleteCached", 428, "",
            "Exception: 428:Missing required parameter file_id.");
        row("delete cached 401", "deleteCached", 401, "", "Exception: 401:Unauthorized");
        // The HTTP status is added to the returned body as "code", also for 400.
        row("add cached 200", "addCached", 200, R"({"message":"ok"})",
            R"({"message":"ok","code":200})");
        row("add cached 400", "addCached", 400, R"({"message":"too many"})",
            R"({"message":"too many","code":400})");
        row("add cached 428", "addCached", 428, "",
            "Exception: 428:Missing required parameter files.");
        row("add cached 401", "addCached", 401, "", "Exception: 401:Unauthorized");
        row("start cache 500", "startCache", 500, "", "Exception: Internal server error");
        row("set email 200", "setEmail", 200, "{}", "nothing");
    }
    void outcomes() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::json(status, body));
        const QString text = outcome(r);
        // A prefix match is allowed only when expected is not JSON: "TypeError" matches any
        // TypeError text, but "[]" must match in full.
        QVERIFY2(text == expected || (text.startsWith(expected) && !expected.startsWith('[') &&
                                      !expected.startsWith('{')),
                 qPrintable(text));
        // Each routine sends exactly one request, to its own path.
        QCOMPARE(m_service->requestsTo(r.path).size(), 1);
        QCOMPARE(m_service->requests().first().method, r.method);
    }

    // Bodies are form-encoded except for addCached, which sends JSON, and startCache, which sends
    // none.
    void requestBodies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("authUrl") << "authUrl" << QByteArray("tenant_uuid=p-uuid");
        QTest::newRow("disconnect DELETE form")
            << "disconnect" << QByteArray("datasource_keyword=atlassian");
        QTest::newRow("qbRemove") << "qbRemove" << QByteArray("realm_id=r1");
        QTest::newRow("xeroRemove") << "xeroRemove" << QByteArray("tenant_id=t1");
        QTest::newRow("folder without item id") << "browseFolder" << QByteArray("drive_id=d1");
        QTest::newRow("search") << "search" << QByteArray("drive_id=d1&query=q");
        QTest::newRow("deleteCached") << "deleteCached" << QByteArray("file_id=f1");
        QTest::newRow("addCached JSON") << "addCached" << QByteArray(R"({"files":[]})");
        QTest::newRow("startCache empty") << "startCache" << QByteArray();
        // "@" is sent as %40, and the fields go in the order email, profile_id.
        QTest::newRow("setEmail") << "setEmail" << QByteArray("email=a%40b.example&profile_id=17");
    }
    void requestBodies() {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::json(200, "{}"));
        // Only the body that was sent matters here; the result is ignored.
        outcome(r);
        QCOMPARE(m_service->requests().size(), 1);
        QCOMPARE(m_service->requests().first().body, body);
    }

    void applicationTokenRoutinesSendNoBearer() {
        m_service->on("GET", "/api/v1/core/google-drive/selected-files/",
                      ScriptedResponse::json(200, "{}"));
        awaitTask(getAllGoogleDriveFiles("p:a b&c"));
        const RecordedRequest& sent = m_service->requests().first();
        // The query is form-encoded: ":" becomes %3A, the space "+" and "&" %26.
        QCOMPARE(sent.query, QByteArray("tenant_uuid=p%3Aa+b%26c"));
        // The header is "Token " followed by the test API key.
        QCOMPARE(sent.header("Authorization"), QByteArray("Token ") + test_credentials::kApiToken);
    }

    void siteRemovalIsDeleteWithFormBody() {
        m_service->on("DELETE", "/api/v1/core/sharepoint/site/", ScriptedResponse::json(200, "{}"));
        // With the remove flag true, the call goes to the same path as a DELETE with a form body;
        // the space in "site 1" is sent as "+".
        awaitTask(addSharepointSiteToTenant(kToken, "site 1", true));
        QCOMPARE(m_service->requests().first().method, QByteArray("DELETE"));
        QCOMPARE(m_service->requests().first().body, QByteArray("site_id=site+1"));
    }

    void folderWithItemIdSendsBothFields() {
        m_service->on("POST", "/api/v1/core/sharepoint/browse/folder/",
                      ScriptedResponse::json(200, "{}"));
        // A given item id follows drive_id as a second field.
        awaitTask(browseSharepointFolder(kToken, "d1", QStringLiteral("i2")));
        QCOMPARE(m_service->requests().first().body, QByteArray("drive_id=d1&item_id=i2"));
    }

    void browseBodiesAreUtf8WhateverTheHeaders() {
        // The reply claims text/html, yet its body is still decoded as UTF-8.
        m_service->on("POST", "/api/v1/core/sharepoint/browse/drives/",
                      ScriptedResponse::raw(200, "{\"name\":\"caf\xc3\xa9\"}", "text/html"));
        const Json drives = awaitTask(browseSharepointDrives(kToken, "s"));
        // The two bytes of "é" must come back as one character.
        QCOMPARE(json::requireText(drives, "name"), QString::fromUtf8("caf\xc3\xa9"));
    }
};

QTEST_GUILESS_MAIN(TestDatasourceRoutines)
#include "test_datasource_routines.moc"
