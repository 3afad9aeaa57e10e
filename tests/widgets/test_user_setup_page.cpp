/*
 * Tests the user setup page by driving it as a mouse, keyboard or assistive-technology user would
 * and checking rows, routes, popups, dialogs and the requests the scripted service recorded. Each
 * test signs in with a user type and scripts the service's answers before calling open. Loading
 * starts with no further action once the page is built, so most tests then wait until isBusy turns
 * false before reading the lists. init builds a fresh PeopleFixture for every test and cleanup
 * drops it, so neither scripted answers nor recorded requests carry over from one test to the
 * next.
 */
#include "components/form_text_input_widget.h"
#include "components/menu_button.h"
#include "components/overlay_menu.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "core/json.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/add_client_dialog.h"
#include "features/users/add_user_dialog.h"
#include "features/users/bulk_invite_dialog.h"
#include "features/users/user_setup_page.h"
#include "shell/router/route_table.h"
#include "support/contrast.h"
#include "support/file_dialog_user.h"
#include "support/people_fixture.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Three members keyed by id, with user types 10, 20 and 30. Signed in as type 10, the tests expect
// only two agent rows ("Lena Marsh", then "omar@x", whose names are blank), while agents() still
// holds all three entries.
const char* const kMembers =
    R"({"101":{"user_profile_id":101,"first_name":"Lena","last_name":"Marsh","email":"lead@x","user_type":10},
        "102":{"user_profile_id":102,"first_name":"","last_name":"","email":"omar@x","user_type":20},
        "201":{"user_profile_id":201,"first_name":"Priya","last_name":"Shah","email":"p@x","user_type":30}})";

// Builds one client object as JSON text. The first .arg fills %1 and the multi-argument .arg fills
// %2 to %4 in order, leaving %5 for count. The last name is always "Doe", the email is the first
// name plus "@x", and tenancies is pasted in raw, so it must already be valid JSON and first must
// hold no quote. For example, clientJson(5, "Carl", true) gives id 5, active, "Carl Doe",
// "Carl@x", no tenancies and a count of 0.
QByteArray clientJson(int id, const char* first, bool active, const char* tenancies = "[]",
                      int count = 0) {
    return QStringLiteral(
               R"({"user_profile_id":%1,"is_active":%2,"first_name":"%3","last_name":"Doe",)"
               R"("email":"%3@x","tenancies":%4,"tenancy_count":%5,"has_all_permissions":false})")
        .arg(id)
        .arg(active ? "true" : "false", first, tenancies)
        .arg(count)
        .toUtf8();
}

// Wraps the objects, joined by commas, under the "clients" key. An empty list gives
// {"clients":[]}.
QByteArray clientsJson(const QList<QByteArray>& clients) {
    return "{\"clients\":[" + clients.join(',') + "]}";
}

} // namespace

// The user setup page: who sees what, loading, deleting, inviting and the bulk upload.
class TestUserSetupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    // A guarded pointer, so a test can wait for the page's deletion by watching it turn null.
    QPointer<UserSetupPage> m_page;
    // Answers for the default file chooser, taken front first, one per request for a file.
    QList<std::optional<QString>> m_picks;

    // An empty queue answers std::nullopt.
    QCoro::Task<std::optional<QString>> nextPick() {
        co_return m_picks.isEmpty() ? std::nullopt : m_picks.takeFirst();
    }
    // With the picks queued in m_picks for a file, or with the program's own file dialog.
    UserSetupPage* open(bool realFileDialog = false) {
        // The default chooser ignores the parent widget it is given.
        FileChooser chooser = [this](QWidget*) {
            return nextPick();
        };
        if (realFileDialog)
            chooser = BulkInviteDialog::platformChooser();
        // The page is a child of the fixture's window and takes ownership of the chooser. Each
        // test calls open only once, on a fresh window.
        m_page = new UserSetupPage(*m_f->auth, m_f->router, std::move(chooser), m_f->window.get());
        // Constructing the layout with the window as parent installs it as the window's layout,
        // which the next line relies on.
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->addWidget(m_page);
        m_f->window->show();
        // Geometry, focus, grabs and clicks all need an exposed window. qFatal ends the whole run,
        // not just this test.
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        return m_page;
    }
    // Row titles in the model's order, so comparisons also check sorting and which entries are
    // left out.
    QStringList titles(PeopleListView* list) const {
        QStringList out;
        for (int row = 0; row < list->people()->rowCount(); ++row)
            out.append(list->people()->row(row).title);
        return out;
    }
    // Null when no overlay layer is open or the top layer holds something other than a menu. Tests
    // use this to check whether a menu is open or closed.
    OverlayMenu* openMenu() const {
        OverlayLayer* top = OverlayHost::of(m_f->window.get())->topLayer();
        return top ? qobject_cast<OverlayMenu*>(top->content()) : nullptr;
    }
    // As a keyboard user does: Tab until the button has the focus, then Space.
    static void pressByKeyboard(QAbstractButton* button) {
        // At most 12 Tab presses, stopping as soon as the button has the focus.
        for (int step = 0; step < 12 && QApplication::focusWidget() != button; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // If this fails, QCOMPARE returns from this helper only; the test is already marked
        // failed.
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
    }
    // A depth-first search, in child order, for the first interface with the role that is not
    // invisible. A null start yields null.
    static QAccessibleInterface* findAccessible(QAccessibleInterface* from,
                                                QAccessible::Role role) {
        if (!from)
            return nullptr;
        // An invisible node is not returned, but its children are still searched.
        if (from->role() == role && !from->state().invisible)
            return from;
        for (int i = 0; i < from->childCount(); ++i) {
            if (QAccessibleInterface* found = findAccessible(from->child(i), role))
                return found;
        }
        return nullptr;
    }
    // Agents come from kMembers. There are three clients: Carl (id 5, active), zoe (id 6,
    // inactive) and bob (id 7, active, with tenancies Acme and B and a count of 2). The tests
    // expect the client list to show "bob Doe" then "Carl Doe", with no zoe, while clients() holds
    // all three.
    void serveLists() {
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(200, kMembers));
        m_f->service.on(
            "GET", PeopleFixture::kClients,
            ScriptedResponse::json(
                200,
                clientsJson(
                    {clientJson(5, "Carl", true), clientJson(6, "zoe", false),
                     clientJson(
                         7, "bob", true,
                         R"([{"datasource_keyword":"xero","foreign_tenant_id":"t1","foreign_tenant_name":"Acme"},
                                                 {"datasource_keyword":"xero","foreign_tenant_id":"t2","foreign_tenant_name":"B"}])",
                         2)})));
    }

private slots:
    // Applied once, before the first test, for every test in the run.
    void initTestCase() { applyDarkTheme(); }
    // A new fixture per test gives each test its own window, service script, router and popups.
    void init() { m_f = std::make_unique<PeopleFixture>(); }
    void cleanup() { m_f.reset(); }

    void leadSeesAgentsAndClients() {
        // Type 10 is the signed-in lead, who sees both tabs.
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->tabBar()->count(), 2);
        QCOMPARE(page->tabBar()->tabText(0), QString("Agents"));
        // Priya (type 30) gets no agent row, and the member with blank names is titled by email.
        QCOMPARE(titles(page->agentList()), (QStringList{"Lena Marsh", "omar@x"}));
        const PersonRow& lead = page->agentList()->people()->row(0);
        // The signed-in lead's own row is bold, marked admin, and cannot be removed.
        QVERIFY(lead.bold && lead.admin && !lead.removable);
        QCOMPARE(page->agentList()->people()->row(1).subtitle, std::nullopt);
        QCOMPARE(titles(page->clientList()), (QStringList{"bob Doe", "Carl Doe"}));
        // The subtitle is the first tenancy's name plus the number of the others: bob has 2
        // tenancies, so "Acme + 1".
        QCOMPARE(page->clientList()->people()->row(0).subtitle, std::optional<QString>("Acme + 1"));
        screenshot(m_f->window.get(), "user_setup_agents");
        page->tabBar()->setCurrentIndex(1);
        screenshot(m_f->window.get(), "user_setup_clients");

        // Row 0 is bob, whose id is 7, so the route ends in 7.
        page->clientList()->rowPressed(0);
        QCOMPARE(m_f->router.location(), QString("/settings/user-setup/client-management/7"));
    }

    // A client's id is the service's text: whatever it holds, the route leads to that client.
    void clientRouteKeepsTheIdWhole_data() {
        // Each id holds characters with a meaning in paths or queries: slash, ?, #, %, blank and
        // +.
        QTest::addColumn<QString>("id");
        QTest::newRow("slash") << "7/../user-permissions";
        QTest::newRow("query") << "7?clientId=8";
        QTest::newRow("fragment") << "7#top";
        QTest::newRow("percent") << "7%2F8";
        QTest::newRow("blank and plus") << "a b+c";
    }
    void clientRouteKeepsTheIdWhole() {
        QFETCH(QString, id);
        m_f->signIn(20);
        // The id is serialized as a JSON string, so user_profile_id is text here rather than the
        // number serveLists uses.
        m_f->service.on(
            "GET", PeopleFixture::kClients,
            ScriptedResponse::json(
                200, "{\"clients\":[{\"user_profile_id\":" +
                         QByteArray::fromStdString(Json(json::toStd(id)).dump()) +
                         R"(,"is_active":true,"first_name":"Ann","last_name":"Lee","email":"a@x",)"
                         R"("tenancies":[],"tenancy_count":0,"has_all_permissions":false}]})"));
        UserSetupPage* page = open();
        QTRY_COMPARE(page->clientList()->people()->rowCount(), 1);
        PeopleListView* list = page->clientList();
        // A real click on the first row's viewport area, 60 pixels left of its centre, rather than
        // a call to rowPressed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->people()->index(0)).center() - QPoint(60, 0));
        // Parsing the router's location back through the route table shows whether the id was
        // escaped. An unescaped ?, # or slash would change the matched route, the clientId
        // parameter or the query.
        const auto match = route_table::match(m_f->router.location());
        QVERIFY(match);
        QCOMPARE(match->name, QString("clientManagement"));
        QCOMPARE(match->pathParameter("clientId"), id);
        QVERIFY(match->query.isEmpty());
    }

    void agentSeesOnlyClients() {
        // Type 20 is an agent, who sees only the clients tab.
        m_f->signIn(20);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->tabBar()->count(), 1);
        QCOMPARE(page->tabBar()->tabText(0), QString("Clients"));
        QVERIFY(!page->agentList());
        // The member list is never requested for an agent.
        QVERIFY(m_f->service.requestsTo(PeopleFixture::kUsers).isEmpty());
        // clients() counts all three served clients, the inactive one included, though only two
        // are listed as rows.
        QCOMPARE(page->clients().size(), 3);
    }

    void failedLoadOffersTryAgain() {
        m_f->signIn(10);
        // Only the member list is scripted here, and it fails with 500.
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(500, ""));
        UserSetupPage* page = open();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Fetching User Data Failed"));
        QVERIFY(!page->isBusy());
        // After a failed load the page is idle and holds no agents.
        QVERIFY(page->agents().isEmpty());
        serveLists();
        // The popup's action button runs the load again, which now finds both lists served.
        m_f->topPopup()->actionButton()->click();
        QTRY_COMPARE(page->agents().size(), 3);
        QCOMPARE(page->clientList()->people()->rowCount(), 2);
    }

    // The load's failure popup is the page's: failed retries never stack it, and it goes when
    // the page goes.
    void failurePopupGoesWithThePage() {
        m_f->signIn(10);
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(500, ""));
        UserSetupPage* page = open();
        // Each retry must send exactly one more member-list request, and leave the page idle with
        // still exactly one popup. The third failure is left showing.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QTRY_COMPARE(m_f->service.requestsTo(PeopleFixture::kUsers).size(), attempt);
            QTRY_VERIFY(!page->isBusy());
            QTRY_COMPARE(m_f->popups().size(), 1);
            QCOMPARE(m_f->popups().first().first, QString("Fetching User Data Failed"));
            if (attempt < 3)
                QTest::mouseClick(m_f->topPopup()->actionButton(), Qt::LeftButton);
        }
        page->deleteLater(); // as the router lets a page go
        // QTRY waits for the deferred delete to run, and only then checks that the popup went with
        // the page.
        QTRY_VERIFY(!m_page);
        QTRY_VERIFY(m_f->popups().isEmpty());
    }

    void deletingAnAgentReloadsAndReportsFailure() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        // The path used both to script the answer and to count the requests sent.
        const QString remove = QStringLiteral("/api/v1/core/tenant/users/actions/");
        m_f->service.on("DELETE", remove, ScriptedResponse::json(200, "{}"));
        // Row 0 is the signed-in lead, which is not removable, so no confirmation popup appears.
        page->agentList()->press(0, PersonRow::Action::remove); // the lead: nothing
        QVERIFY(m_f->popups().isEmpty());
        page->agentList()->press(1, PersonRow::Action::remove);
        QCOMPARE(m_f->popups().first().first, QString("Delete User"));
        // Removal waits for confirmation, and only the popup's action button sends the DELETE.
        m_f->topPopup()->actionButton()->click();
        QTRY_COMPARE(m_f->service.requestsTo(remove).size(), 1);
        QTRY_VERIFY(!page->isBusy());
        // The body is form-encoded and holds only the removed member's id, 102 here.
        QCOMPARE(m_f->service.requestsTo(remove).first().body, QByteArray("user_profile_id=102"));
        // The reload replaces the agent list; appending would give 6 entries.
        QCOMPARE(page->agents().size(), 3); // reloaded once, not appended twice

        // The DELETE is scripted again, and the test expects the newer answer, 403 with a server
        // message, to be the one used.
        m_f->service.on("DELETE", remove,
                        ScriptedResponse::json(403, R"({"server_message":"No"})"));
        page->agentList()->press(1, PersonRow::Action::remove);
        m_f->topPopup()->actionButton()->click();
        // The last popup is checked, since the failure report comes after the confirmation.
        QTRY_VERIFY(!m_f->popups().isEmpty() &&
                    m_f->popups().last().first == QString("Deleting Agent Failed"));
        QTRY_VERIFY(!page->isBusy());
    }

    void addingAClientWithOnlyQuickBooks() {
        // The second argument gives the signed-in tenant only a QuickBooks data source.
        m_f->signIn(10, R"({"quickbooks":{}})");
        serveLists();
        m_f->service.on("GET", QStringLiteral("/api/v1/core/quickbooks/companies/"),
                        ScriptedResponse::json(
                            200, R"({"companies":[{"realm_id":"r1","company_name":"Cedar"}]})"));
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(201, "{}"));
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->handleAddClientsOption("add_one");
        QTRY_VERIFY(m_f->topDialog<AddClientDialog>());
        // With no Xero source, the dialog never asks for Xero organisations.
        QVERIFY(m_f->service.requestsTo("/api/v1/core/xero/organisations/").isEmpty());
        auto* dialog = m_f->topDialog<AddClientDialog>();
        // The dialog lists the QuickBooks companies by name.
        QCOMPARE(dialog->shownTenantNames(), QStringList{"Cedar"});
        dialog->setTicked("Cedar", true);
        dialog->firstNameField()->setText("Dan");
        dialog->lastNameField()->setText("Doe");
        dialog->emailField()->setText("dan@x");
        dialog->inviteButton()->click();
        // A successful invitation reloads the client list, making a second GET.
        QTRY_COMPARE(m_f->service.requestsTo(PeopleFixture::kClients).size(), 2);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->clients().size(), 3);            // every client listed once after the reload
        page->handleAddClientsOption("something else"); // ignored
    }

    // Pressed, and while its menu is open, "Add Clients" keeps a readable label on the light
    // card, and its menu, drawn in the window, reads as well; Escape gives the keyboard back.
    void addClientsReadsWhilePressed() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        // The last tab is the clients tab, whatever the number of tabs.
        page->tabBar()->setCurrentIndex(page->tabBar()->count() - 1);
        MenuButton* button = page->addClientsButton();
        QTRY_VERIFY(button->isVisible());
        // Focus arrives by Tab so the button can be pressed with Space, as from the keyboard.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        OverlayMenu* menu = button->shownMenu();
        QVERIFY(menu);
        QVERIFY(button->isDown());
        const QImage picture = m_f->window->grab().toImage();
        // The grab is in device pixels, so every logical rectangle below is scaled by this ratio
        // before the contrast is measured.
        const qreal scale = picture.devicePixelRatio();
        // The label's box skips the icon plus 6 pixels, with 4 pixels off the top and bottom and
        // 12 off the right. For a 16-pixel icon on a 120 by 32 button, it starts at x 22 and is 86
        // by 24.
        const int textLeft = button->iconSize().width() + 6;
        const QRect text(button->mapTo(m_f->window.get(), QPoint(textLeft, 4)),
                         QSize(button->width() - textLeft - 12, button->height() - 8));
        const double label =
            contrast::textContrast(picture, QRect(text.topLeft() * scale, text.size() * scale));
        // 4.5:1 is the WCAG AA minimum for normal text.
        QVERIFY2(label >= 4.5, qPrintable(QString::number(label)));
        QCOMPARE(menu->entryButtons().size(), 2);
        for (QAbstractButton* entry : menu->entryButtons()) {
            // Each entry is measured over its whole box, in window coordinates.
            const QRect box(entry->mapTo(m_f->window.get(), QPoint()), entry->size());
            const double ratio =
                contrast::textContrast(picture, QRect(box.topLeft() * scale, box.size() * scale));
            QVERIFY2(ratio >= 4.5, qPrintable(entry->text() + ": " + QString::number(ratio)));
        }
        screenshot(page->window(), "add_clients_pressed");
        // Escape closes it and gives the keyboard back to the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!button->shownMenu());
        QVERIFY(!button->isDown());
        // Closing the menu returns the focus to the button that opened it.
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // "Add Clients" and its entries are in the window's accessible tree; pressing them there
    // opens the menu and takes an entry at once, with no loop of a menu's own running.
    void addClientsMenuThroughAccessibility() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->tabBar()->setCurrentIndex(page->tabBar()->count() - 1);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(page->addClientsButton());
        // The button announces itself as a menu button with a popup, and offers the press action.
        QCOMPARE(button->role(), QAccessible::ButtonMenu);
        QVERIFY(button->state().hasPopup);
        QVERIFY(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Back from the action with the menu open: no menu loop ran inside it.
        QVERIFY(page->addClientsButton()->shownMenu());
        // The menu is an overlay in the window, not a Qt popup widget, so no popup is active and
        // doAction returned with the menu still open.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(button->state().expanded);

        // The menu is found through the window's accessible tree, not through the button.
        QAccessibleInterface* menu = findAccessible(
            QAccessible::queryAccessibleInterface(m_f->window.get()), QAccessible::PopupMenu);
        QVERIFY(menu);
        QCOMPARE(menu->text(QAccessible::Name), QString("Add Clients"));
        QStringList entries;
        QAccessibleInterface* bulk = nullptr;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* entry = menu->child(i);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            entries.append(entry->text(QAccessible::Name));
            // The comparison is with a UTF-16 literal, so no QString is built for it.
            if (entry->text(QAccessible::Name) == u"Add bulk")
                bulk = entry;
        }
        QCOMPARE(entries, (QStringList{"Add one", "Add bulk"}));
        QVERIFY(bulk->state().focusable);
        bulk->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Taking an entry closes the menu at once. The dialog may appear later, hence QTRY.
        QVERIFY(!page->addClientsButton()->shownMenu());
        QTRY_VERIFY(m_f->topDialog<BulkInviteDialog>());
    }

    // While assistive technology listens, Qt makes each widget's accessible interface as soon
    // as the widget is announced, from inside its base class's constructor: the rows, the menu
    // button and the menu's entries still get their own.
    void interfacesWhileAssistiveTechnologyListens() {
        // The update handler is set by a member initializer, which runs before the constructor
        // body activates accessibility. The destructor undoes both in reverse order, so the
        // previous handler is restored even when a check returns early.
        struct Listening {
            QAccessible::UpdateHandler previous =
                QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
                    // As a screen reader's bridge does, at once.
                    if (event->type() != QAccessible::ObjectDestroyed)
                        event->accessibleInterface();
                });
            Listening() { QAccessible::setActive(true); }
            ~Listening() {
                QAccessible::setActive(false);
                QAccessible::installUpdateHandler(previous);
            }
        } listening;
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        // The first agent row, the lead. Its interface must already have its Edit and Delete
        // children although interfaces were made early.
        QAccessibleInterface* lead =
            QAccessible::queryAccessibleInterface(page->agentList())->child(0);
        QCOMPARE(lead->childCount(), 2);
        QCOMPARE(lead->child(0)->text(QAccessible::Name), QString("Edit"));
        page->tabBar()->setCurrentIndex(1);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(page->addClientsButton());
        QCOMPARE(button->role(), QAccessible::ButtonMenu);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        OverlayMenu* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(QAccessible::queryAccessibleInterface(menu->panel())->role(),
                 QAccessible::PopupMenu);
        for (QAbstractButton* entry : menu->entryButtons())
            QCOMPARE(QAccessible::queryAccessibleInterface(entry)->role(), QAccessible::MenuItem);
        // The menu is closed here, while the listening handler is still installed.
        menu->close();
    }

    // Every action of a row has a keyboard path: Enter and Delete as the row's buttons, and the
    // row's menu (Shift+F10) for all of them, the resend of an invitation included.
    void rowActionsByKeyboard_data() {
        QTest::addColumn<bool>("client");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");    // Return, Delete, or "menu N": Down N times there
        QTest::addColumn<QString>("outcome"); // a dialog's title, a route, or the request sent
        // Outcomes naming a request are split at blanks into method, path and an optional body.
        // The paths hold no blanks.
        const QString agentGone = "DELETE /api/v1/core/tenant/users/actions/ user_profile_id=102";
        const QString clientGone = "DELETE /api/v1/core/tenant/clients/remove/ user_profile_id=7";
        const QString invited = "POST /api/v1/core/tenant/clients/invite/";
        const QString opened = "/settings/user-setup/client-management/7";
        // Agent row 1 is the member with id 102. The agent menu is Edit, then Delete.
        QTest::newRow("edit an agent") << false << 1 << "Return"
                                       << "Edit User";
        QTest::newRow("edit an agent from its menu") << false << 1 << "menu 0"
                                                     << "Edit User";
        QTest::newRow("remove an agent") << false << 1 << "Delete" << agentGone;
        QTest::newRow("remove an agent from its menu") << false << 1 << "menu 1" << agentGone;
        // The lead's delete stands in the menu but cannot be taken: Down passes over it.
        QTest::newRow("the lead's menu") << false << 0 << "menu 1"
                                         << "Edit User";
        // Client row 0 is bob (id 7). The client menu is open, resend invitation, then remove, so
        // Down 1 reaches resend and Down 2 reaches remove.
        QTest::newRow("re-invite a client") << true << 0 << "menu 1" << invited;
        QTest::newRow("remove a client") << true << 0 << "Delete" << clientGone;
        QTest::newRow("remove a client from its menu") << true << 0 << "menu 2" << clientGone;
        QTest::newRow("open a client") << true << 0 << "Return" << opened;
        QTest::newRow("open a client from its menu") << true << 0 << "menu 0" << opened;
    }
    // Each row reaches the list by keyboard, acts through Return, Delete or the row's menu, and
    // then checks the route, the dialog or the request that followed.
    void rowActionsByKeyboard() {
        QFETCH(bool, client);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, outcome);
        m_f->signIn(10);
        serveLists();
        for (const char* path :
             {"/api/v1/core/tenant/users/actions/", "/api/v1/core/tenant/clients/remove/"})
            m_f->service.on("DELETE", path, ScriptedResponse::json(200, "{}"));
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(200, "{}"));
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        if (client) {
            // The clients tab is reached as a keyboard user reaches it: focus on the tab bar, then
            // Right.
            page->tabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page->tabBar(), Qt::Key_Right);
        }
        PeopleListView* list = client ? page->clientList() : page->agentList();
        QTRY_VERIFY(list->isVisible());
        list->setFocus(Qt::TabFocusReason);
        // Home puts the current index on row 0, then one Down per row reaches the wanted row.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), row);
        if (keys.startsWith(u"menu")) {
            // Shift+F10 opens the current row's menu. The presses then go to whatever holds the
            // focus inside it.
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            QVERIFY(openMenu());
            // The number after "menu " is the count of Down presses. For example, "menu 2" gives
            // 2.
            for (int i = keys.section(u' ', 1).toInt(); i > 0; --i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Taking an entry closes the row's menu.
            QVERIFY(!openMenu());
        } else {
            QTest::keyClick(list, keys == u"Return" ? Qt::Key_Return : Qt::Key_Delete);
        }
        if (outcome.startsWith(u'/')) {
            QTRY_COMPARE(m_f->router.location(), outcome);
            return;
        }
        // Editing opens the user dialog, titled "Edit User".
        if (outcome == u"Edit User") {
            QTRY_VERIFY(m_f->topDialog<AddUserDialog>());
            QCOMPARE(m_f->topDialog<AddUserDialog>()->title(), outcome);
            return;
        }
        // A removal shows a confirmation first, and it is confirmed by keyboard as well.
        if (outcome.startsWith(u"DELETE")) {
            QTRY_VERIFY(m_f->topPopup());
            QCOMPARE(m_f->topPopup()->title(), QString("Delete User"));
            pressByKeyboard(m_f->topPopup()->actionButton());
        }
        const QStringList request = outcome.split(u' ');
        // request[1] is the path. The invitation outcome has no body part, so only its method is
        // checked.
        QTRY_COMPARE(m_f->service.requestsTo(request[1]).size(), 1);
        const RecordedRequest sent = m_f->service.requestsTo(request[1]).first();
        QCOMPARE(QString::fromLatin1(sent.method), request[0]);
        if (request.size() > 2)
            QCOMPARE(QString::fromUtf8(sent.body), request[2]);
        QTRY_VERIFY(!page->isBusy());
    }

    // Screen readers find each row's buttons as its children, named as their tooltips, with
    // the action a click takes.
    void rowButtonsAreAccessible() {
        m_f->signIn(10);
        serveLists();
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(200, "{}"));
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        QAccessibleInterface* agents = QAccessible::queryAccessibleInterface(page->agentList());
        // The agent list is an accessible list, with one list item per row.
        QCOMPARE(agents->role(), QAccessible::List);
        QCOMPARE(agents->childCount(), 2);
        QAccessibleInterface* lead = agents->child(0);
        QCOMPARE(lead->role(), QAccessible::ListItem);
        // The row's accessible name joins its text parts with ", ".
        QCOMPARE(lead->text(QAccessible::Name), QString("Lena Marsh, Admin, lead@x"));
        QCOMPARE(lead->childCount(), 2);
        QCOMPARE(lead->child(0)->text(QAccessible::Name), QString("Edit"));
        QCOMPARE(lead->child(1)->text(QAccessible::Name), QString("Delete"));
        QCOMPARE(lead->child(1)->role(), QAccessible::Button);
        // The lead's Delete button is still present for screen readers, but disabled, with no
        // action to take.
        QVERIFY(lead->child(1)->state().disabled); // the lead cannot be removed
        QVERIFY(lead->child(1)->actionInterface()->actionNames().isEmpty());
        // Parent and child links agree in both directions.
        QCOMPARE(lead->child(0)->parent(), lead);
        QCOMPARE(agents->indexOfChild(lead), 0);

        page->tabBar()->setCurrentIndex(1);
        QAccessibleInterface* clients = QAccessible::queryAccessibleInterface(page->clientList());
        QAccessibleInterface* bob = clients->child(0);
        // bob's name carries his tenancy subtitle.
        QCOMPARE(bob->text(QAccessible::Name), QString("bob Doe, Acme + 1"));
        QVERIFY(bob->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction())); // it opens the client's page
        QAccessibleInterface* mail = bob->child(0);
        QCOMPARE(mail->text(QAccessible::Name), QString("Resend invitation"));
        // The mail button's accessible rectangle is in screen coordinates and lies inside the
        // list's viewport.
        QVERIFY(page->clientList()->viewport()->rect().contains(
            page->clientList()->viewport()->mapFromGlobal(mail->rect().center())));
        // Hit-testing the row at the button's centre, in screen coordinates, finds that same
        // button.
        QCOMPARE(bob->childAt(mail->rect().center().x(), mail->rect().center().y()), mail);
        mail->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Invitation Sent"));
    }

    void noAccountingSourceStopsTheInvitation() {
        // Signed in with no data source at all.
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->handleAddClientsOption("add_one");
        QTRY_COMPARE(m_f->popups().size(), 1);
        // Instead of a dialog, the user is told no data source is connected.
        QCOMPARE(m_f->popups().first().first, QString("No Data Sources Connected"));
    }

    // "Add Clients", "Add bulk", the attach button, and the file chosen in the platform's file
    // dialog as a user chooses it: its path typed and Enter, or a double-click on its row. The
    // field names the file and "Confirm" sends it as the one part "file" of the bulk invitation;
    // the service's answer decides the message. Cancel in the file dialog keeps what the field
    // showed (nothing, or the earlier file), and "Close" sends nothing.
    void bulkUpload_data() {
        QTest::addColumn<QStringList>("ways"); // each visit of the file dialog, in order
        QTest::addColumn<bool>("confirm");     // else "Close"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: nothing shown, nothing sent
        const QString accepted = QStringLiteral(
            "Success, the file is being processed. You will be informed via email once it's "
            "complete.");
        const QString refused = QStringLiteral(
            "Bulk client upload failed. Please try again or contact your administrator.");
        // The service's status decides the message: 202 gives the success text and 400 the failure
        // text.
        QTest::newRow("path typed, accepted") << QStringList{"type"} << true << 202 << accepted;
        QTest::newRow("double-click, refused")
            << QStringList{"double-click"} << true << 400 << refused;
        // A cancel after a typed path keeps the file already chosen, which is then sent.
        QTest::newRow("cancel keeps the earlier file")
            << QStringList{"type", "cancel"} << true << 202 << accepted;
        QTest::newRow("cancelled, then Close") << QStringList{"cancel"} << false << 0 << QString();
        QTest::newRow("chosen, then Close")
            << QStringList{"double-click"} << false << 0 << QString();
    }
    void bulkUpload() {
        QFETCH(QStringList, ways);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, message);
        // With this attribute, QFileDialog is Qt's own widget dialog, which the test can drive. It
        // stays set for the rest of the run.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        m_f->signIn(10);
        serveLists();
        const QString bulk = QStringLiteral("/api/v1/core/tenant/clients/bulk-invite/");
        // The same body is served for every status, so only the status can change the message.
        m_f->service.on("POST", bulk, ScriptedResponse::json(status, R"({"server_message":"x"})"));
        // The temporary directory and its file are removed when the test ends.
        QTemporaryDir dir;
        // These exact bytes must come back as the content of the uploaded part.
        const QByteArray bytes = "first_name,last_name,email\nCy,Lo,cy@x.example\n";
        QFile file(dir.filePath("list.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Uses the platform chooser, so the real QFileDialog opens rather than the queued picks.
        UserSetupPage* page = open(true);
        QTRY_VERIFY(!page->isBusy());
        QTest::mouseClick(page->addClientsButton(), Qt::LeftButton);
        OverlayMenu* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->entryButtons().last()->text(), QString("Add bulk"));
        // "Add bulk" is the menu's last entry.
        QTest::mouseClick(menu->entryButtons().last(), Qt::LeftButton);
        QTRY_VERIFY(m_f->topDialog<BulkInviteDialog>());
        auto* dialog = m_f->topDialog<BulkInviteDialog>();
        QLineEdit* field = dialog->fileField()->lineEdit();
        // Before a file is chosen, the field shows a placeholder and Confirm is inactive.
        QCOMPARE(field->text(), QString("No file selected"));
        QVERIFY(!dialog->confirmButton()->isActive());

        bool chosen = false;
        for (const QString& way : ways) {
            QTest::mouseClick(dialog->attachButton(), Qt::LeftButton);
            // The file dialog opened by the attach button. The guard turns null once it is
            // destroyed.
            QPointer<QFileDialog> files = file_dialog_user::shownDialog();
            QVERIFY(files);
            if (way == u"type")
                file_dialog_user::typePathAndEnter(files, file.fileName());
            else if (way == u"double-click")
                QVERIFY(file_dialog_user::doubleClickFile(files, file.fileName()));
            else
                file_dialog_user::clickCancel(files);
            // The next visit, or Confirm, waits until this file dialog has gone.
            QTRY_VERIFY(!files);
            // Once any visit chooses the file, chosen stays true. For ways {"type", "cancel"}:
            // after "type", chosen is true and the field shows "list.csv"; after "cancel", chosen
            // is still true and the field is unchanged.
            chosen = chosen || way != u"cancel";
            // The field shows only the file's name, not its path.
            QTRY_COMPARE(field->text(), chosen ? QString("list.csv") : QString("No file selected"));
            QCOMPARE(dialog->confirmButton()->isActive(), chosen);
        }

        if (confirm)
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_f->topDialog<BulkInviteDialog>());
        if (message.isEmpty()) {
            // The event loop runs a short while so that any request or popup that would have come
            // has had time to come.
            settle(20);
            QVERIFY(m_f->service.requestsTo(bulk).isEmpty());
            QVERIFY(m_f->popups().isEmpty());
        } else {
            QTRY_VERIFY(!m_f->popups().isEmpty());
            QCOMPARE(m_f->popups().first(),
                     (std::pair<QString, QString>{"Adding bulk Clients", message}));
            const QList<RecordedRequest> sent = m_f->service.requestsTo(bulk);
            QCOMPARE(sent.size(), 1);
            // The upload is multipart form data.
            QVERIFY(sent[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
            const QList<MultipartPart> parts = sent[0].multipartParts();
            // Exactly one part is sent.
            QCOMPARE(parts.size(), 1);
            const QList<QByteArray>& head = parts[0].headerLines;
            // The part is named "file" in its Content-Disposition header.
            QVERIFY(std::any_of(head.begin(), head.end(), [](const QByteArray& line) {
                return line.startsWith("Content-Disposition: form-data; name=\"file\";");
            }));
            // The part carries the file's name and the file's bytes, unchanged.
            QCOMPARE(parts[0].fileName(), std::optional<QString>("list.csv"));
            QCOMPARE(parts[0].content, bytes);
        }
        QTRY_VERIFY(!page->isBusy());
    }

    void resendingAnInvitation() {
        // An agent can also resend an invitation.
        m_f->signIn(20);
        serveLists();
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(200, "{}"));
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        // Row 0 is bob, who has two tenancies.
        page->clientList()->press(0, PersonRow::Action::mail);
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Invitation Sent"));
        const Json sent = Json::parse(m_f->service.requestsTo("/api/v1/core/tenant/clients/invite/")
                                          .first()
                                          .body.toStdString());
        // The JSON body of the invitation carries both of bob's tenancies.
        QCOMPARE(sent["tenancies"].size(), 2u);
        QVERIFY(!page->isBusy());
    }
};

// Runs each private slot as a test, with init and cleanup around each one.
QTEST_MAIN(TestUserSetupPage)
#include "test_user_setup_page.moc"
