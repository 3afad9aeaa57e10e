/*
 * Checks the demo SharePoint routes that the local service adds to a fake service: tenant sites,
 * browsing drives and folders, search, and the file cache and its status, plus how the QuickBooks
 * and Xero account counts change after repeated authorizations. Each test gets a new
 * ServiceFixture through init, so state changed by one test never reaches the next. Each step
 * calls a wembra_ai_handler routine, waits for its task with awaitTask, and checks what the
 * following load returns. Calls that should fail go through failureText instead, which gives the
 * failure message of a task that failed.
 */
#include "core/wembra_ai_handler/datasources.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "local_service/demo_datasources.h"
#include "local_service/demo_sharepoint.h"
#include "local_service/demo_source_state.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace wembra_ai_handler;

// The local service's SharePoint tenant and cache, and the accounts that one more
// authorization adds: what is changed shows in the next load.
class TestDemoSharepoint : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Sent as the token on every call; no test varies it.
    const QString m_token = QStringLiteral("demo-token");

    // Collects the string under key from each entry of a JSON array, in array order, so a list of
    // ids can be compared as a QStringList.
    static QStringList ids(const Json& list, const char* key) {
        QStringList out;
        for (const Json& entry : list)
            out.append(json::toQString(entry[key].get<std::string>()));
        return out;
    }

private slots:
    // emplace builds a new fixture with freshly added demo routes, so each test starts from the
    // demo's initial state; cleanup destroys it after the test.
    void init() { addDemoSharepointRoutes(m_fixture.emplace().service); }
    void cleanup() { m_fixture.reset(); }

    // The demo offers 4 sites, and 2 of them are active. The calls show what the flag does: adding
    // the third site with false makes it active, and the same call with true takes it out again,
    // back to 2. An unknown site id fails.
    void siteChangesShowInTheNextLoad() {
        const Json available = awaitTask(getAllSharepointSites(m_token));
        QCOMPARE(available.size(), 4u);
        const QString third = json::toQString(available[2]["site_id"].get<std::string>());
        QCOMPARE(awaitTask(getActiveSharepointSites(m_token)).size(), 2u);
        awaitTask(addSharepointSiteToTenant(m_token, third, false));
        QVERIFY(ids(awaitTask(getActiveSharepointSites(m_token)), "site_id").contains(third));
        awaitTask(addSharepointSiteToTenant(m_token, third, true));
        QCOMPARE(awaitTask(getActiveSharepointSites(m_token)).size(), 2u);
        QVERIFY(failureText(addSharepointSiteToTenant(m_token, "nowhere", false)));
    }

    // Walks from a site to its drives to a folder. The first of the 2 browsable sites has two
    // drives. The root of the scans drive has 2 items, and the first of them holds
    // kLargeFolderSize items. Browsing a folder id that does not exist fails, and searching the
    // docs drive for "q3" finds 2 items.
    void librariesFoldersAndTheLargeFolder() {
        const Json sites = awaitTask(browseSharepointSites(m_token));
        QCOMPARE(sites.size(), 2u);
        const QString site = json::toQString(sites[0]["site_id"].get<std::string>());
        const Json drives = awaitTask(browseSharepointDrives(m_token, site))["drives"];
        QCOMPARE(ids(drives, "drive_id"), (QStringList{"drive-ops-docs", "drive-ops-scans"}));
        // An empty folder id browses the drive's root.
        const Json root =
            awaitTask(browseSharepointFolder(m_token, "drive-ops-scans", {}))["items"];
        QCOMPARE(root.size(), 2u);
        const QString scans = json::toQString(root[0]["item_id"].get<std::string>());
        const Json many = awaitTask(browseSharepointFolder(m_token, "drive-ops-scans", scans));
        QCOMPARE(many["items"].size(), size_t(DemoSharepointState::kLargeFolderSize));
        QVERIFY(failureText(browseSharepointFolder(m_token, "drive-ops-docs", "no-such-folder")));
        const Json found = awaitTask(searchSharepointDrive(m_token, "drive-ops-docs", "q3"));
        QCOMPARE(found["items"].size(), 2u); // the folder and its review
    }

    // The cache starts COMPLETED. Adding the fourth root item of the docs drive grows the cached
    // list by one entry with a PDF mime type, and the next two status checks report RUNNING, then
    // COMPLETED. An unknown file id is answered with code 400 rather than failing the task. A
    // delete shrinks the list back, and deleting the same file again fails with the 404 text.
    void theCacheGrowsAndShrinks() {
        QCOMPARE(awaitTask(checkSharepointCacheStatus(m_token)), QString("COMPLETED"));
        const Json before = awaitTask(getSharepointCachedFiles(m_token));
        const Json root = awaitTask(browseSharepointFolder(m_token, "drive-ops-docs", {}))["items"];
        const std::string safety = root[3]["file_id"].get<std::string>();
        const Json files =
            Json::array({{{"file_name", "Safety checklist.pdf"}, {"file_id", safety}}});
        QVERIFY(awaitTask(addFilesToSharepointCache(m_token, files))["code"] == 200);
        const Json after = awaitTask(getSharepointCachedFiles(m_token));
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.back()["metadata"]["mime_type"] == "application/pdf");
        QCOMPARE(awaitTask(checkSharepointCacheStatus(m_token)), QString("RUNNING"));
        QCOMPARE(awaitTask(checkSharepointCacheStatus(m_token)), QString("COMPLETED"));

        const Json unknown = Json::array({{{"file_name", "x"}, {"file_id", "nope"}}});
        QVERIFY(awaitTask(addFilesToSharepointCache(m_token, unknown))["code"] == 400);
        awaitTask(deleteSharepointCachedFile(m_token, json::toQString(safety)));
        QCOMPARE(awaitTask(getSharepointCachedFiles(m_token)).size(), before.size());
        QCOMPARE(failureText(deleteSharepointCachedFile(m_token, json::toQString(safety))),
                 std::optional<QString>("Exception: 404:File not found in cache."));
    }

    // QuickBooks starts with 2 accounts. One connect adds a third, a second connect adds none, and
    // one Xero connect likewise brings Xero to 3. The data source routes are added to the
    // fixture's service before its DemoSourceState is looked up.
    void oneMoreAuthorizationAddsOneAccount() {
        FakeService& service = m_fixture->service;
        addDemoDataSourceRoutes(service);
        DemoSourceState& state = DemoSourceState::of(service, Clock::system());
        QCOMPARE(awaitTask(fetchQBTenant(m_token)).size(), 2u);
        state.connect("quickbooks");
        QCOMPARE(awaitTask(fetchQBTenant(m_token)).size(), 3u);
        state.connect("quickbooks");
        QCOMPARE(awaitTask(fetchQBTenant(m_token)).size(), 3u);
        state.connect("xero");
        QCOMPARE(awaitTask(fetchXeroTenant(m_token)).size(), 3u);
    }
};

QTEST_GUILESS_MAIN(TestDemoSharepoint)
#include "test_demo_sharepoint.moc"
