/*
 * Drives the multi-tenant account pages, the Google Drive file picker page and the SharePoint site
 * addition page through a SourcePageFixture whose scripted service answers each path. Each test
 * then checks rows, empty labels, alert dialogs, popups, router locations and the requests the
 * service recorded. init builds a fresh fixture and cleanup drops it, so scripted routes, recorded
 * requests and popups never carry from one test to the next. Data-driven tests run one body per
 * provider flag, where false picks QuickBooks and true picks Xero.
 */
#include "components/alert_dialog.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/settings/sources_setup/google_drive_file_picker_page.h"
#include "features/settings/sources_setup/multi_tenant_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"
#include "local_service/demo_datasources.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

namespace {

// Paths scripted on the fixture's service. The Xero counterparts of the first two come from
// SourcePageFixture constants and are chosen by listPath and removalPath.
constexpr char kCompanies[] = "/api/v1/core/quickbooks/companies/";
constexpr char kCompanyRemoval[] = "/api/v1/core/quickbooks/company/";
constexpr char kDriveFiles[] = "/api/v1/core/google-drive/selected-files/";
constexpr char kAvailable[] = "/api/v1/core/sharepoint/get-available-sites/";
constexpr char kConnected[] = "/api/v1/core/sharepoint/connected-sites/";
constexpr char kSite[] = "/api/v1/core/sharepoint/site/";

// Returns the first child of type Button whose text() equals label exactly, or nullptr. It is also
// used with QLabel to find a line of dialog text. Callers that click the result directly rely on
// that label being present.
template <typename Button> Button* buttonIn(QWidget* widget, const QString& label) {
    for (Button* button : widget->findChildren<Button*>()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

// Names are returned in model row order, so comparisons are order-sensitive and duplicates count,
// as with the two "Harbour" rows.
QStringList rowNames(const MultiTenantPage& page) {
    QStringList names;
    const AccountListModel* accounts = page.accountList()->accounts();
    for (int row = 0; row < accounts->rowCount(); ++row)
        names.append(accounts->row(row).name);
    return names;
}

int rowCount(const MultiTenantPage* page) {
    return page->accountList()->accounts()->rowCount();
}

// Whether a row's "Remove" does anything: only an account with an id can be removed.
bool removable(const MultiTenantPage* page, int row) {
    return page->accountList()->accounts()->row(row).id.has_value();
}

// A click on a row's "Remove", where the row draws it.
void clickRemove(const MultiTenantPage* page, int row) {
    AccountListView* list = page->accountList();
    // removeButtonRect gives viewport coordinates, so the click is sent to the viewport rather
    // than to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeButtonRect(row).center());
}

} // namespace

// The account, file and site pages below a source's settings: their lists, their empty texts,
// their failure dialogs and what they send.
class TestSourceSubPages : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;

    // The static_cast gives both ternary branches the common type MultiTenantPage*. The page is
    // handed to the fixture's show, and what show returns is passed back.
    MultiTenantPage* openAccounts(bool xero) {
        MultiTenantPage* page =
            xero ? static_cast<MultiTenantPage*>(
                       new XeroMultiTenantPage(*m_f->provider, m_f->router, m_f->services()))
                 : new QBMultiTenantPage(*m_f->provider, m_f->router, m_f->services());
        return m_f->show(page);
    }
    const char* listPath(bool xero) const {
        return xero ? SourcePageFixture::kXeroOrganisations : kCompanies;
    }
    const char* removalPath(bool xero) const {
        return xero ? SourcePageFixture::kXeroRemoval : kCompanyRemoval;
    }
    // Two accounts of the same name, told apart by their ids.
    void serveTwins(bool xero) {
        // The two providers answer in different shapes: organisations with tenant_id/tenant_name,
        // and companies with realm_id/company_name. Both rows share one name, so only the ids tell
        // them apart, which is what the removal test checks.
        const QByteArray body =
            xero ? R"({"organisations":[{"tenant_id":"t-1","tenant_name":"Harbour"},
                      {"tenant_id":"t-2","tenant_name":"Harbour"}]})"
                 : R"({"companies":[{"realm_id":"r-1","company_name":"Harbour"},
                      {"realm_id":"r-2","company_name":"Harbour"}]})";
        m_f->service.on("GET", listPath(xero), ScriptedResponse::json(200, body));
    }
    // Polls with qWaitFor's default timeout until the fixture's top dialog is an AlertDialog. The
    // assignment inside the lambda keeps the found pointer, and nullptr comes back on timeout.
    AlertDialog* waitForAlert() {
        AlertDialog* alert = nullptr;
        if (!QTest::qWaitFor([&] { return (alert = m_f->topDialog<AlertDialog>()) != nullptr; }))
            return nullptr;
        return alert;
    }
    // Counts only the recorded requests to path that used this method. For example, an initial
    // load plus one Check Connected gives 2 GETs, and any POSTs to the same path are not counted.
    int requestsTo(const QByteArray& method, const char* path) const {
        int count = 0;
        for (const RecordedRequest& r : m_f->service.requestsTo(path))
            count += r.method == method;
        return count;
    }

private slots:
    // Runs once before all tests, so every screenshot is taken in the dark theme.
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_f = std::make_unique<SourcePageFixture>();
        // The account pages start from the qb-multi-tenant location, so their Cancel is expected
        // to land on "/settings/sources-setup". The drive and site tests move the router elsewhere
        // themselves.
        m_f->router.go(QStringLiteral("/settings/sources-setup/qb-multi-tenant"));
    }
    // Destroying the fixture takes its window and shown pages with it before the next init.
    void cleanup() { m_f.reset(); }

    void notFoundIsAnEmptyList_data() {
        QTest::addColumn<bool>("xero");
        QTest::newRow("QuickBooks shows its empty text") << false;
        QTest::newRow("Xero leaves the card blank") << true;
    }
    void notFoundIsAnEmptyList() {
        QFETCH(bool, xero);
        m_f->service.on("GET", listPath(xero), ScriptedResponse::json(404, "{}"));
        MultiTenantPage* page = openAccounts(xero);
        // The page is busy straight after show, because the scripted answer only arrives once the
        // event loop runs. A 404 then ends as an empty list, not as a failure dialog.
        QVERIFY(page->isBusy());
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(rowCount(page), 0);
        QVERIFY(!m_f->topDialog<AlertDialog>());
        // The two providers differ here: QuickBooks shows an empty-text label and Xero shows none.
        if (xero) {
            QVERIFY(!page->emptyLabel());
        } else {
            QVERIFY(page->emptyLabel());
            QCOMPARE(page->emptyLabel()->text(),
                     QString("No Data showing, make sure QuickBooks is connected and try again "
                             "later."));
        }
        screenshot(page, xero ? "xero_accounts_empty" : "quickbooks_accounts_empty");
    }

    // Each expected address ends with "state=p:" followed by the fixture's tenant uuid.
    void addTenantOpensTheProviderThenChecks_data() {
        QTest::addColumn<bool>("xero");
        QTest::addColumn<QString>("address");
        QTest::newRow("QuickBooks")
            << false
            << "https://appcenter.qb.example/connect/oauth2?client_id=qb-id&redirect_uri=https://"
               "app.wembra.example/authenticators/quickbooks/&response_type=code&scope=com.intuit."
               "quickbooks.accounting%20openid%20profile%20email&state=p:" +
                   QString(SourceHandlerFixture::kTenantUuid);
        QTest::newRow("Xero, with the payroll scopes")
            << true
            << "https://identity.xero.example/identity/connect/authorize?response_type=code&"
               "client_id=xero-id&redirect_uri=https://app.wembra.example/authenticators/xero/"
               "&scope=email%20profile%20offline_access%20openid%20accounting.reports.read%20"
               "payroll.employees%20payroll.payslip%20accounting.settings.read%20accounting."
               "transactions%20accounting.journals.read%20accounting.transactions.read%20"
               "accounting.contacts.read%20payroll.settings%20accounting.attachments.read%20"
               "accounting.journals.read&state=p:" +
                   QString(SourceHandlerFixture::kTenantUuid);
    }
    // The header button cycles. Add Tenant records the provider address through m_f->opened(),
    // does not go busy and turns into Check Connected. Clicking again refetches the list, a second
    // GET, and turns back into Add Tenant.
    void addTenantOpensTheProviderThenChecks() {
        QFETCH(bool, xero);
        QFETCH(QString, address);
        serveTwins(xero);
        MultiTenantPage* page = openAccounts(xero);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->headerButton()->text(), MultiTenantPage::kAddTenant);
        page->headerButton()->click();
        QCOMPARE(m_f->opened(), QStringList{address});
        QVERIFY(!page->isBusy());
        QCOMPARE(page->headerButton()->text(), MultiTenantPage::kCheckConnected);
        page->headerButton()->click();
        // QTRY because the refetch is answered asynchronously.
        QTRY_COMPARE(requestsTo("GET", listPath(xero)), 2);
        QTRY_COMPARE(page->headerButton()->text(), MultiTenantPage::kAddTenant);
        QCOMPARE(rowNames(*page), (QStringList{"Harbour", "Harbour"}));
    }

    void removalGoesByThePressedRowsId_data() {
        QTest::addColumn<bool>("xero");
        QTest::addColumn<QString>("field");
        QTest::newRow("QuickBooks") << false << "realm_id";
        QTest::newRow("Xero") << true << "tenant_id";
    }
    // Row 1 is pressed, so the single removal POST must carry the second row's id in the
    // provider's own form field. After the success popup, the list is fetched a second time.
    void removalGoesByThePressedRowsId() {
        QFETCH(bool, xero);
        QFETCH(QString, field);
        serveTwins(xero);
        m_f->service.on("POST", removalPath(xero), ScriptedResponse::json(200, "{}"));
        MultiTenantPage* page = openAccounts(xero);
        QTRY_COMPARE(rowCount(page), 2);
        clickRemove(page, 1);
        QTRY_COMPARE(m_f->service.requestsTo(removalPath(xero)).size(), 1);
        QCOMPARE(m_f->service.requestsTo(removalPath(xero))[0].formFields().value(field),
                 xero ? QString("t-2") : QString("r-2"));
        // Each popup is a (title, text) pair, in the order shown.
        QTRY_COMPARE(m_f->popups(),
                     (QList<std::pair<QString, QString>>{{"Tenant Removed", "Tenant removed."}}));
        // The list is loaded again, without the busy layer.
        QTRY_COMPARE(requestsTo("GET", listPath(xero)), 2);
    }

    // The pages read the local service's demo accounts as they are.
    void demoAccounts_data() {
        QTest::addColumn<bool>("xero");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("QuickBooks")
            << false << QStringList{"Harbour Joinery Ltd", "Harbour Joinery Trust"};
        QTest::newRow("Xero") << true
                              << QStringList{"Harbour Joinery (NZ)", "Harbour Joinery (AU)"};
    }
    // The demo routes of the local service are installed instead of serveTwins. Row 0 must carry
    // an id, so its Remove would act.
    void demoAccounts() {
        QFETCH(bool, xero);
        QFETCH(QStringList, names);
        addDemoDataSourceRoutes(m_f->service);
        MultiTenantPage* page = openAccounts(xero);
        QTRY_COMPARE(rowNames(*page), names);
        QVERIFY(removable(page, 0));
        screenshot(m_f->window.get(), xero ? "xero_accounts" : "quickbooks_accounts");
    }

    // A 404 on removal shows the generic failure text, not the server_message. The list is
    // reloaded anyway and the page ends up not busy.
    void failedRemovalTellsAndStillReloads() {
        serveTwins(false);
        m_f->service.on("POST", kCompanyRemoval,
                        ScriptedResponse::json(404, R"({"server_message":"No such company."})"));
        MultiTenantPage* page = openAccounts(false);
        QTRY_COMPARE(rowCount(page), 2);
        clickRemove(page, 0);
        QTRY_COMPARE(m_f->popups(),
                     (QList<std::pair<QString, QString>>{
                         {"Remove Tenant Failed",
                          "Failed to remove tenant. Please try again or contact your "
                          "administrator."}}));
        QTRY_COMPARE(requestsTo("GET", kCompanies), 2);
        QTRY_VERIFY(!page->isBusy());
    }

    // A 403 on load gives an alert whose label joins the status and the server_message. The alert
    // cannot be dismissed by a click outside it, and the page is neither busy nor mid-add.
    void loadFailureOffersTryAgainAndCancel() {
        m_f->service.on("GET", kCompanies,
                        ScriptedResponse::json(403, R"({"server_message":"No access"})"));
        MultiTenantPage* page = openAccounts(false);
        AlertDialog* alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("Fetching quickbooks data failed."));
        QVERIFY(buttonIn<QLabel>(alert, "Exception: 403:No access"));
        QVERIFY(!alert->layer()->options().barrierDismissible);
        QVERIFY(!page->isBusy());
        QVERIFY(!page->addStarted());

        // Try Again refetches, which fails again under the same script and raises another alert.
        buttonIn<RoundButtonWidget>(alert, "Try Again")->click();
        QTRY_COMPARE(requestsTo("GET", kCompanies), 2);
        // Cleared so that the wait below reads topDialog afresh instead of reusing the earlier
        // pointer.
        alert = nullptr;
        QTRY_VERIFY((alert = m_f->topDialog<AlertDialog>()) != nullptr);
        buttonIn<TextHoverButton>(alert, "Cancel")->click();
        // Cancel leaves for the parent settings location set in init.
        QCOMPARE(m_f->router.location(), QString("/settings/sources-setup"));
    }

    // A non-string company_name and a missing one both become "(unnamed)". The first entry has no
    // realm_id, so it is not removable: clicking its Remove neither goes busy nor sends a request.
    void entriesWithoutIdsOrNamesAndOddAnswers() {
        m_f->service.on("GET", kCompanies,
                        ScriptedResponse::json(
                            200, R"({"companies":[{"company_name":5},{"realm_id":"r-9"}]})"));
        MultiTenantPage* page = openAccounts(false);
        QTRY_COMPARE(rowCount(page), 2);
        QCOMPARE(rowNames(*page), (QStringList{"(unnamed)", "(unnamed)"}));
        QVERIFY(!removable(page, 0));
        QVERIFY(removable(page, 1));
        clickRemove(page, 0);
        QVERIFY(!page->isBusy());

        // An answer of another shape ends the busy state and tells what was wrong.
        m_f->service.on("GET", kCompanies, ScriptedResponse::json(200, R"({"companies":"x"})"));
        page->headerButton()->click(); // Add Tenant
        page->headerButton()->click(); // Check connected
        // The reload answered with a non-list "companies" raises an alert, and the two earlier
        // rows are kept.
        QVERIFY(waitForAlert());
        QVERIFY(!page->isBusy());
        QCOMPARE(rowCount(page), 2);
        // Across the whole test, not a single removal was sent.
        QVERIFY(m_f->service.requestsTo(kCompanyRemoval).isEmpty());
    }

    // Three answers that must all end in the same empty text without any alert: a 404, a 200 with
    // no files member, and a 200 with an empty list.
    void driveFilesEmptyText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("{}");
        QTest::newRow("no files member") << 200 << QByteArray("{}");
        QTest::newRow("an empty list") << 200 << QByteArray(R"({"files":[]})");
    }
    void driveFilesEmptyText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_f->service.on("GET", kDriveFiles, ScriptedResponse::json(status, body));
        auto* page =
            m_f->show(new GoogleDriveFilePickerPage(*m_f->provider, m_f->router, m_f->services()));
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->emptyLabel());
        QCOMPARE(page->emptyLabel()->text(),
                 QString("No Data showing, make sure Google Drive is connected and you've added "
                         "files."));
        QVERIFY(!m_f->topDialog<AlertDialog>());
    }

    // File names are listed as literal text, markup included. A numeric name and a missing name
    // both show "(unnamed)". The first GET carries the fixture tenant uuid as its tenant_uuid
    // query.
    void driveFilesListAndPicker() {
        m_f->service.on("GET", kDriveFiles,
                        ScriptedResponse::json(
                            200, R"({"files":[{"name":"<b>Plan</b>.xlsx"},{"name":3},{}]})"));
        auto* page =
            m_f->show(new GoogleDriveFilePickerPage(*m_f->provider, m_f->router, m_f->services()));
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(!page->emptyLabel());
        auto* names = qobject_cast<QStringListModel*>(page->fileList()->model());
        QCOMPARE(names->stringList(), (QStringList{"<b>Plan</b>.xlsx", "(unnamed)", "(unnamed)"}));
        QCOMPARE(m_f->service.requestsTo(kDriveFiles)[0].query,
                 QByteArray("tenant_uuid=") + SourceHandlerFixture::kTenantUuid);
        screenshot(page, "google_drive_files");

        // Add Files records the picker address carrying "p:" and the tenant uuid, then turns into
        // Check Files. The next click refetches and turns back into Add Files, which leaves
        // exactly two GETs.
        page->headerButton()->click();
        QCOMPARE(m_f->opened(),
                 QStringList{"https://app.wembra.example/authenticators/google-drive-picker/"
                             "?tenant_uuid=p:" +
                             QString(SourceHandlerFixture::kTenantUuid)});
        QCOMPARE(page->headerButton()->text(), GoogleDriveFilePickerPage::kCheckFiles);
        page->headerButton()->click();
        QTRY_COMPARE(page->headerButton()->text(), GoogleDriveFilePickerPage::kAddFiles);
        QCOMPARE(m_f->service.requestsTo(kDriveFiles).size(), 2);
    }

    void driveFilesFailureCancelLeaves() {
        // Starting at the picker route lets the test check that Cancel moves up one level to the
        // google-drive route.
        m_f->router.go(QStringLiteral("/settings/sources-setup/google-drive/google-drive-picker"));
        m_f->service.on("GET", kDriveFiles, ScriptedResponse::json(500, "{}"));
        auto* page =
            m_f->show(new GoogleDriveFilePickerPage(*m_f->provider, m_f->router, m_f->services()));
        AlertDialog* alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("Fetching google drive data failed."));
        // With an empty body, the alert text comes from the 500 status rather than from a
        // server_message.
        QVERIFY(buttonIn<QLabel>(alert, "Exception: Internal server error"));
        QVERIFY(!page->isBusy());
        buttonIn<TextHoverButton>(alert, "Cancel")->click();
        QCOMPARE(m_f->router.location(), QString("/settings/sources-setup/google-drive"));
    }

    // Sites A (connected), B and C.
    SharepointSiteAdditionPage* openSites() {
        m_f->router.go(QStringLiteral("/settings/sources-setup/sharepoint/sharepoint-addition"));
        m_f->service.on(
            "GET", kAvailable,
            ScriptedResponse::json(200, R"({"available_sites":[{"site_id":"s-a","group_name":"A"},
                                   {"site_id":"s-b","group_name":"B"},
                                   {"site_id":"s-c","group_name":"C"}]})"));
        m_f->service.on("GET", kConnected,
                        ScriptedResponse::json(200, R"([{"site_id":"s-a","group_name":"A"}])"));
        auto* page =
            m_f->show(new SharepointSiteAdditionPage(*m_f->provider, m_f->router, m_f->services()));
        if (!QTest::qWaitFor([page] { return !page->isBusy(); }))
            qFatal("the sites did not load");
        return page;
    }
    // Each request is formatted as "METHOD site_id" in recorded order, so tests check both the
    // verb and the sequence.
    QStringList siteRequests() const {
        QStringList sent;
        for (const RecordedRequest& r : m_f->service.requestsTo(kSite))
            sent.append(QString::fromLatin1(r.method) + " " + r.formFields().value("site_id"));
        return sent;
    }

    // A starts ticked because its site_id appears in the connected list. B does not, so it starts
    // unticked.
    void sitesAreTickedFromTheConnectedOnes() {
        SharepointSiteAdditionPage* page = openSites();
        QStandardItemModel* model = page->siteModel();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->item(0)->text(), QString("A"));
        QCOMPARE(model->item(0)->checkState(), Qt::Checked);
        QCOMPARE(model->item(1)->checkState(), Qt::Unchecked);
        screenshot(page, "sharepoint_sites");
    }

    // Ticking and then clearing row 1 leaves no pending change. Saving still reports success and
    // returns to the sharepoint route, but sends no site request and records no "wait 200" event.
    void noChangeSavesWithoutARequest() {
        SharepointSiteAdditionPage* page = openSites();
        // Ticked and cleared again: nothing to send for it.
        page->setTicked(1, true);
        page->setTicked(1, false);
        QVERIFY(page->pendingChanges().isEmpty());
        page->saveButton()->click();
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                        {"Permissions Updated", "Permissions updated."}}));
        QVERIFY(siteRequests().isEmpty());
        QVERIFY(!m_f->events.contains("wait 200"));
        QCOMPARE(m_f->router.location(), QString("/settings/sources-setup/sharepoint"));
    }

    // A single pending change gives one POST for s-b, followed by exactly one "wait 200" entry in
    // the fixture's events.
    void oneChangeOneRequestThenThePause() {
        m_f->service.on("POST", kSite, ScriptedResponse::json(200, "{}"));
        SharepointSiteAdditionPage* page = openSites();
        page->setTicked(1, true);
        page->saveButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(siteRequests(), QStringList{"POST s-b"});
        QCOMPARE(m_f->events, QStringList{"wait 200"});
        QCOMPARE(m_f->popups()[0].first, QString("Permissions Updated"));
    }

    // The handler captures refuseB by reference, so setting it to false later changes the answers
    // for s-b. Pending changes pair each site with a flag: s-a is true and is sent as DELETE,
    // while s-b and s-c are false and are sent as POST.
    void aFailureStopsTheSaveAndTheNextSaveSendsOnlyTheRest() {
        bool refuseB = true;
        m_f->service.on("POST", kSite, [&refuseB](const RecordedRequest& r) {
            const bool refuse = refuseB && r.formFields().value("site_id") == "s-b";
            return ScriptedResponse::json(refuse ? 500 : 200, "{}");
        });
        m_f->service.on("DELETE", kSite, ScriptedResponse::json(200, "{}"));
        SharepointSiteAdditionPage* page = openSites();
        page->setTicked(0, false);
        page->setTicked(1, true);
        page->setTicked(2, true);
        QCOMPARE(page->pendingChanges(),
                 (QList<SiteChange>{{"s-a", true}, {"s-b", false}, {"s-c", false}}));
        // Requests go in row order and stop at the first failure. s-c is therefore never sent, and
        // the page stays on the addition route.
        page->saveButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups()[0].first, QString("Update Permissions Failed"));
        QCOMPARE(siteRequests(), (QStringList{"DELETE s-a", "POST s-b"}));
        QVERIFY(!page->isBusy());
        QCOMPARE(m_f->router.location(),
                 QString("/settings/sources-setup/sharepoint/sharepoint-addition"));
        // The untick of s-a that did succeed stays in place, so the second save does not send
        // DELETE s-a again.
        QCOMPARE(page->siteModel()->item(0)->checkState(), Qt::Unchecked);

        refuseB = false;
        // Clearing the recorded requests means siteRequests only sees what the second save sends.
        m_f->service.clearRequests();
        page->saveButton()->click();
        QTRY_COMPARE(m_f->router.location(), QString("/settings/sources-setup/sharepoint"));
        QCOMPARE(siteRequests(), (QStringList{"POST s-b", "POST s-c"}));
    }

    // When the connected fetch fails, the alert still comes up while the available sites are
    // listed, including one without an id. No row is checkable and save is inactive. Even a direct
    // call to _savePermissions, awaited with awaitTask, sends nothing and leaves the page not
    // busy.
    void unknownConnectedSitesSendNothing() {
        m_f->service.on(
            "GET", kAvailable,
            ScriptedResponse::json(200, R"({"available_sites":[{"site_id":"s-a","group_name":"A"},
                                   {"group_name":"No id"},{"site_id":"s-c"}]})"));
        m_f->service.on("GET", kConnected, ScriptedResponse::json(500, "{}"));
        auto* page =
            m_f->show(new SharepointSiteAdditionPage(*m_f->provider, m_f->router, m_f->services()));
        AlertDialog* alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("Fetching sharepoint data failed."));
        QVERIFY(!page->isBusy());
        QVERIFY(!page->connectedKnown());
        QStandardItemModel* model = page->siteModel();
        QCOMPARE(model->rowCount(), 3);
        // A site with an id but no group_name is shown as "(unnamed)".
        QCOMPARE(model->item(2)->text(), QString("(unnamed)"));
        for (int row = 0; row < 3; ++row)
            QVERIFY(!(model->item(row)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!page->saveButton()->isActive());
        awaitTask(page->_savePermissions());
        QVERIFY(siteRequests().isEmpty());
        QVERIFY(!page->isBusy());
    }

    // A null available_sites gives the empty text. Saving with no rows still shows the success
    // popup and sends no site request.
    void noAvailableSitesShowTheEmptyText() {
        m_f->service.on("GET", kAvailable,
                        ScriptedResponse::json(200, R"({"available_sites":null})"));
        m_f->service.on("GET", kConnected, ScriptedResponse::json(200, "[]"));
        auto* page =
            m_f->show(new SharepointSiteAdditionPage(*m_f->provider, m_f->router, m_f->services()));
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->emptyLabel());
        QCOMPARE(page->emptyLabel()->text(),
                 QString("No Data showing, make sure sharepoint is connected and try again "
                         "later."));
        page->saveButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups()[0].first, QString("Permissions Updated"));
        QVERIFY(siteRequests().isEmpty());
    }
};

// QTEST_MAIN builds main, which runs each private slot with init and cleanup around it. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSourceSubPages)
#include "test_source_sub_pages.moc"
