/*
 * Tests the client management page against a scripted fake service held in PeopleFixture, signed
 * in with signIn(10) before each test. open() places a page for one client id in the fixture's
 * window and waits for the window to show. The page loads the client list, and the tests script
 * per-path responses for that list, for the first data source's tenants and for the assign,
 * unassign, invite and remove endpoints. The tests click buttons, popups' action buttons or
 * accessibility actions, then check recorded request bodies, the fixture's (title, message) popup
 * pairs and the router's location.
 */
#include "components/drop_down_field.h"
#include "components/icon_button_widget.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/add_tenant_dialog.h"
#include "features/users/client_management_page.h"
#include "support/people_fixture.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Paths for a data source's tenant list and for assigning or unassigning a tenancy.
const QString kXero = QStringLiteral("/api/v1/core/xero/organisations/");
const QString kQuickBooks = QStringLiteral("/api/v1/core/quickbooks/companies/");
const QString kAssign = QStringLiteral("/api/v1/core/tenant/clients/assign-tenancy/");
const QString kUnassign = QStringLiteral("/api/v1/core/tenant/clients/unassign-tenancy/");

// Client 17 has a Xero organisation first, then a QuickBooks company.
const char* const kClients =
    R"({"clients":[{"user_profile_id":17,"is_active":true,"first_name":" ","last_name":" ",
        "email":"cy@dee.example","tenancy_count":2,"has_all_permissions":false,"tenancies":[
        {"datasource_keyword":"xero","foreign_tenant_id":"x1","foreign_tenant_name":"Dee NZ"},
        {"datasource_keyword":"quickbooks","foreign_tenant_id":"r1","foreign_tenant_name":"Dee Ltd"}]}]})";
// The list as it reads after the first tenancy is removed: one tenancy left, with the names filled
// in.
const char* const kAfterRemoval =
    R"({"clients":[{"user_profile_id":17,"is_active":true,"first_name":"Cy","last_name":"Dee",
        "email":"cy@dee.example","tenancy_count":1,"has_all_permissions":false,"tenancies":[
        {"datasource_keyword":"quickbooks","foreign_tenant_id":"r1","foreign_tenant_name":"Dee Ltd"}]}]})";

} // namespace

// One client's page: found or not, its tenancies added and removed, and its deletion.
class TestClientManagementPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;

    // Fails with qFatal rather than QVERIFY, because QVERIFY returns from the function and cannot
    // be used in one that returns a pointer. Each test calls it only once, since it adds a new
    // layout to the window on every call.
    ClientManagementPage* open(const QString& clientId) {
        auto* page = new ClientManagementPage(*m_f->auth, m_f->router, clientId, m_f->window.get());
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->addWidget(page);
        m_f->window->show();
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        return page;
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_f = std::make_unique<PeopleFixture>();
        m_f->signIn(10);
    }
    void cleanup() { m_f.reset(); }

    void anUnknownClientIsNotFound() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        ClientManagementPage* page = open("18");
        // The frame marks its first load as pending until the list arrives.
        QVERIFY(page->frame()->isFirstLoadPending());
        QTRY_VERIFY(page->isLoaded());
        QVERIFY(!page->frame()->isFirstLoadPending());
        // Id 18 is not in the list, so no card is built and the not-found line shows.
        QVERIFY(!page->clientCard());
        QVERIFY(page->notFoundLine()->isVisibleTo(page));
        page->frame()->backButton()->click();
        // The back button leads to the user setup route.
        QCOMPARE(m_f->router.location(), QString("/settings/user-setup"));
    }

    void aFailedFirstLoadOffersTryAgain() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(502, ""));
        ClientManagementPage* page = open("17");
        QTRY_COMPARE(m_f->popups().size(), 1);
        // A 502 on the first load raises this popup, and the page still counts as loaded, showing
        // the not-found line.
        QCOMPARE(m_f->popups().first().first, QString("Fetching Client Data Failed"));
        QVERIFY(page->isLoaded());
        QVERIFY(page->notFoundLine()->isVisibleTo(page));
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        // After the list is scripted to succeed, the popup's action button retries and the card
        // appears.
        m_f->topPopup()->actionButton()->click();
        QTRY_VERIFY(page->clientCard());
        QVERIFY(!page->isBusy());
    }

    void offersOnlyUnassignedTenantsOfTheFirstSource() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        m_f->service.on("GET", kXero,
                        ScriptedResponse::json(
                            200, R"({"organisations":[{"tenant_id":"x1","tenant_name":"Dee NZ"},
                         {"tenant_id":"x2","tenant_name":"Dee AU"}]})"));
        m_f->service.on("POST", kAssign, ScriptedResponse::json(200, "{}"));
        ClientManagementPage* page = open("17");
        QTRY_VERIFY(page->clientCard());
        // Blank names: the card is titled by the address.
        QVERIFY(page->clientCard()->findChild<QLabel*>()->text() == QString("cy@dee.example"));
        screenshot(m_f->window.get(), "client_management");
        page->addTenantButton()->click();
        QTRY_VERIFY(m_f->topDialog<AddTenantDialog>());
        // Only the first tenancy's data source is queried, and nothing is requested from the other
        // source.
        QVERIFY(m_f->service.requestsTo(kQuickBooks).isEmpty());
        auto* dialog = m_f->topDialog<AddTenantDialog>();
        QCOMPARE(dialog->title(), QString("Add Xero Tenant"));
        // x1 is already assigned, so only x2 is offered.
        QCOMPARE(dialog->tenantField()->comboBox()->count(), 1);
        dialog->assignButton()->click();
        // Assigning with nothing chosen shows the error line and sends nothing. Choosing x2 hides
        // the error.
        QVERIFY(!dialog->errorLine()->isHidden()); // nothing chosen yet
        dialog->tenantField()->choose("x2");
        QVERIFY(dialog->errorLine()->isHidden());
        dialog->assignButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Tenant Added"));
        // The body names the client, the source, the chosen tenant and no blanket permissions.
        QVERIFY(Json::parse(m_f->service.requestsTo(kAssign).first().body.toStdString()) ==
                Json::parse(R"({"client_profile_id":17,"datasource_keyword":"xero",)"
                            R"("foreign_tenant_id":"x2","grant_all_permissions":false})"));
        // A second request for the client list shows that the page reloads after the assign.
        QTRY_COMPARE(m_f->service.requestsTo(PeopleFixture::kClients).size(), 2);
    }

    void everyTenantAssignedLeavesNothingToChoose() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        // The only organisation offered is x1, which the client already has.
        m_f->service.on("GET", kXero,
                        ScriptedResponse::json(200, R"({"organisations":[{"tenant_id":"x1"}]})"));
        ClientManagementPage* page = open("17");
        QTRY_VERIFY(page->clientCard());
        page->addTenantButton()->click();
        QTRY_VERIFY(m_f->topDialog<AddTenantDialog>());
        auto* dialog = m_f->topDialog<AddTenantDialog>();
        // With nothing left to offer, the dialog shows no tenant field, only the empty line.
        QVERIFY(!dialog->tenantField());
        QCOMPARE(dialog->emptyLine()->text(), QString("No additional tenants available."));
        dialog->assignButton()->click();
        QVERIFY(!dialog->errorLine()->isHidden());
        settle(20);
        // Assign still shows the error line, and no request goes out even after the event loop has
        // had time to send one.
        QVERIFY(m_f->service.requestsTo(kAssign).isEmpty());
    }

    void removingATenancyReloadsTheTable() {
        // The counter is shared, so every copy of the handler sees it. The first load gets both
        // tenancies and each later load gets the list without x1.
        auto loads = std::make_shared<int>(0);
        m_f->service.on("GET", PeopleFixture::kClients, [loads](const RecordedRequest&) {
            return ScriptedResponse::json(200, ++*loads == 1 ? kClients : kAfterRemoval);
        });
        m_f->service.on("POST", kUnassign, ScriptedResponse::json(200, "{}"));
        ClientManagementPage* page = open("17");
        QTRY_VERIFY(page->clientCard());
        QCOMPARE(page->removeTenantButtons().size(), 2);
        page->removeTenantButtons().first()->click();
        // The first remove button belongs to x1, and its confirmation popup names that tenant.
        QCOMPARE(m_f->popups().first().first, QString("Removing Dee NZ"));
        m_f->topPopup()->actionButton()->click();
        // Confirming sends the unassign, then the reload leaves one tenancy and one remove button.
        QTRY_VERIFY(page->client() && page->client()->tenancies.size() == 1);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->removeTenantButtons().size(), 1);
        QVERIFY(Json::parse(m_f->service.requestsTo(kUnassign).first().body.toStdString()) ==
                Json::parse(R"({"client_profile_id":17,"datasource_keyword":"xero",)"
                            R"("foreign_tenant_id":"x1"})"));
    }

    // The page's rows are real buttons: each reaches screen readers named for what it does and
    // can be pressed there, and each is reached with Tab.
    void everyActionIsAnAccessibleButton() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(200, "{}"));
        ClientManagementPage* page = open("17");
        QTRY_VERIFY(page->clientCard());
        // Buttons in order: one remove button per tenancy, then add, re-invite and delete.
        QList<QPushButton*> buttons = page->removeTenantButtons();
        buttons << page->addTenantButton() << page->reInviteButton() << page->deleteButton();
        QStringList names;
        for (QPushButton* button : buttons) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(accessible->role(), QAccessible::Button);
            // Each button must report a Button role, be focusable and offer the press action.
            QVERIFY(accessible->state().focusable);
            QVERIFY(accessible->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            names.append(accessible->text(QAccessible::Name));
        }
        QCOMPARE(names, (QStringList{"Remove tenant Dee NZ", "Remove tenant Dee Ltd", "+ Tenant",
                                     "Re-Invite", "Delete Client"}));
        QAccessibleInterface* reInvite =
            QAccessible::queryAccessibleInterface(page->reInviteButton());
        // Pressing through the accessibility layer must post the invite, which shows the
        // "Invitation Sent" popup.
        reInvite->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Invitation Sent"));
        QAccessibleInterface* remove = QAccessible::queryAccessibleInterface(buttons.first());
        // The invite popup is closed first so that the next popup check sees only the removal's
        // confirmation.
        m_f->topPopup()->closeButton()->click();
        QTRY_VERIFY(m_f->popups().isEmpty());
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Removing Dee NZ"));
    }

    void deletingTheClientLeavesForUserSetup() {
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, kClients));
        m_f->service.on("DELETE", QStringLiteral("/api/v1/core/tenant/clients/remove/"),
                        ScriptedResponse::json(200, "{}"));
        ClientManagementPage* page = open("17");
        QTRY_VERIFY(page->clientCard());
        page->deleteButton()->click();
        // Delete first asks for confirmation. The popup's action button then removes the client.
        QCOMPARE(m_f->popups().first().first, QString("Delete Client?"));
        m_f->topPopup()->actionButton()->click();
        // After the delete the page routes to user setup, and the latest popup reports success.
        QTRY_COMPARE(m_f->router.location(), QString("/settings/user-setup"));
        QCOMPARE(m_f->popups().last(),
                 (std::pair<QString, QString>{"Client Deleted",
                                              "Client has been successfully removed."}));
    }
};

QTEST_MAIN(TestClientManagementPage)
#include "test_client_management_page.moc"
