/*
 * Tests the user permissions page inside PeopleFixture's window against a scripted fake service.
 * Helpers compose the JSON bodies for members, clients and tenancies. serve() and
 * servePermissions() script the endpoints, and open() lays out and shows the page and then waits
 * until it is no longer busy. The answer to each load of granted permissions is built from
 * m_granted, keyed by "profile id/source", which tests fill before or after serving. The tests
 * then read the page's lists, selection, choosers and tick model, and check the recorded requests,
 * with changes() picking out the writes that a save sends.
 */
#include "components/drop_down_field.h"
#include "components/round_button_widget.h"
#include "components/search_key_filter.h"
#include "components/searchable_drop_down.h"
#include "components/text_hover_button.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/permissions/email_choice_dialog.h"
#include "features/users/permissions/member_list.h"
#include "features/users/permissions/permission_panel.h"
#include "features/users/permissions/source_section.h"
#include "features/users/permissions/user_permissions_page.h"
#include "support/people_fixture.h"
#include "support/screen_checks.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The list of permissions a source offers, asked for with a datasource_keyword query.
const QString kAvailable = QStringLiteral("/api/v1/core/lead/datasource/available-permissions/");
// Granted permissions: GET loads them, while a save sends a POST for each added permission and a
// DELETE for each removed one.
const QString kGranted = QStringLiteral("/api/v1/account/profile/permissions/datasource/");
// Both are asked only after the e-mail question is answered with an address.
const QString kSetEmail = QStringLiteral("/api/v1/core/sharepoint/set-email/");
const QString kStartCache = QStringLiteral("/api/v1/core/sharepoint/start-cache/");

// The signed-in user's connected sources, hubspot and xero, as passed to signIn.
const char* const kTwoSources =
    R"({"hubspot":{"last_auth":"x","auth_expiry":"y"},"xero":{"last_auth":"x","auth_expiry":"y"}})";

// Builds one "id":{...} pair of the members object; e.g. member(2, "zoe", "Ward", "zoe@x", 20)
// gives "2":{"user_profile_id":2,"first_name":"zoe",...,"user_type":20}. Values go in unescaped,
// so they must hold no quotes.
QByteArray member(int id, const char* first, const char* last, const char* email, int type) {
    return QStringLiteral(R"("%1":{"user_profile_id":%1,"first_name":"%2","last_name":"%3",)"
                          R"("email":"%4","user_type":%5})")
        .arg(id)
        .arg(first, last, email)
        .arg(type)
        .toUtf8();
}

// Joins the pairs into one object; an empty list gives "{}".
QByteArray membersJson(const QList<QByteArray>& members) {
    return "{" + members.join(',') + "}";
}

// The last name is always Doe and the e-mail is the first name at c.example, so client(7, "Bea")
// matches member 7's address. tenancies is raw JSON array text.
QByteArray client(int id, const char* first, const char* tenancies = "[]") {
    return QStringLiteral(
               R"({"user_profile_id":%1,"is_active":true,"first_name":"%2","last_name":"Doe",)"
               R"("email":"%2@c.example","tenancies":%3,"tenancy_count":0,)"
               R"("has_all_permissions":false})")
        .arg(id)
        .arg(first, tenancies)
        .toUtf8();
}

// An empty list gives {"clients":[]}.
QByteArray clientsJson(const QList<QByteArray>& clients) {
    return "{\"clients\":[" + clients.join(',') + "]}";
}

// The id is matched against the tenant_id of the service's entries; a tenancy without a matching
// entry has nothing to tick.
QByteArray tenancy(const char* keyword, const char* id, const char* name) {
    return QStringLiteral(R"({"datasource_keyword":"%1","foreign_tenant_id":"%2",)"
                          R"("foreign_tenant_name":"%3"})")
        .arg(keyword, id, name)
        .toUtf8();
}

// Xero's permissions per organisation: T1 and T2, two permissions each.
const char* const kXeroEntries =
    R"([{"tenant_id":"T1","tenant_name":"North","permissions":[{"permission":"t1.inv","name":"Invoices"},{"permission":"t1.bank","name":"Bank"}]},
        {"tenant_id":"T2","tenant_name":"South","permissions":[{"permission":"t2.inv","name":"Invoices"},{"permission":"t2.bank","name":"Bank"}]}])";
// Three permissions in this order, so tick rows 0, 1 and 2 are Contacts, Deals and Tickets;
// servePermissions gives the same list for sharepoint.
const char* const kHubspot =
    R"([{"permission":"hs.contacts","name":"Contacts"},{"permission":"hs.deals","name":"Deals"},{"permission":"hs.tickets","name":"Tickets"}])";

// Answer bodies for a refused save (409) and a failed member load (400).
const char* const kBusy = R"({"server_message":"busy"})";
const char* const kNope = R"({"server_message":"nope"})";
// The 302 answer that asks which mailbox to use; typing DOC in the dialog narrows the offered
// addresses to docs@x.
const char* const kQuestion =
    R"({"available_emails":["a@x","docs@x","b@y"],"message":"Pick the cache mailbox."})";
// Granted answers for the stale-load test: profile 3 gets Deals, every other profile Contacts.
const char* const kDeals = R"({"permissions":{"hubspot":["hs.deals"]}})";
const char* const kContacts = R"({"permissions":{"hubspot":["hs.contacts"]}})";

// Finds the first "name=" pair of the query and percent-decodes its value; e.g.
// "user_profile_id=3&datasource_keyword=xero" with "datasource_keyword" gives "xero". The '=' in
// the prefix keeps a longer key from matching. An absent key gives a null string.
QString queryValue(const RecordedRequest& request, const char* name) {
    for (const QByteArray& pair : request.query.split('&')) {
        if (pair.startsWith(QByteArray(name) + '='))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(qstrlen(name) + 1)));
    }
    return {};
}

} // namespace

// The permissions page: who is listed and selected, the source and tenant choosers, the layouts,
// the ticks and saving them with the service's e-mail question.
class TestUserPermissionsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    // Clears itself if the page is destroyed along with the window.
    QPointer<UserPermissionsPage> m_page;
    // Granted identifiers per "profile id/source", as the fake service answers them.
    QHash<QString, QStringList> m_granted;

    // The window is resized before the page exists, so its first layout already uses that size;
    // the layout's margins are zeroed so the page spans the whole window width, which the width
    // test relies on. A page still busy after 5 s only logs a warning, and the test's own checks
    // then fail.
    UserPermissionsPage* open(QSize size = QSize(1200, 900)) {
        m_f->window->resize(size);
        m_page = new UserPermissionsPage(*m_f->auth, m_f->router, m_f->window.get());
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->setContentsMargins(0, 0, 0, 0);
        m_f->window->layout()->addWidget(m_page);
        m_f->window->show();
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        if (!QTest::qWaitFor([this] { return !m_page->isBusy(); }, 5000))
            qWarning("the page stayed busy");
        return m_page;
    }
    // A later on() for the same method and path takes over, as failedLoadsOfferTryAgain relies on.
    void serve(const QByteArray& members, const QByteArray& clients) {
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(200, members));
        m_f->service.on("GET", PeopleFixture::kClients, ScriptedResponse::json(200, clients));
    }
    // Xero gets the entries per organisation, hubspot and sharepoint the flat list, and any other
    // keyword a 404.
    void servePermissions() {
        m_f->service.on("GET", kAvailable, [](const RecordedRequest& request) {
            const QString keyword = queryValue(request, "datasource_keyword");
            if (keyword == u"xero")
                return ScriptedResponse::json(200, kXeroEntries);
            if (keyword == u"hubspot" || keyword == u"sharepoint")
                return ScriptedResponse::json(200, kHubspot);
            return ScriptedResponse::json(404, "{}");
        });
        // m_granted is read when each request arrives, so tests may fill it after serving; e.g.
        // m_granted["1/xero"] = {"t1.inv", "t2.bank"} answers a load for profile 1 and xero with
        // {"permissions":{"xero":["t1.inv","t2.bank"]}}.
        m_f->service.on("GET", kGranted, [this](const RecordedRequest& request) {
            const QString keyword = queryValue(request, "datasource_keyword");
            const QString key = queryValue(request, "user_profile_id") + u'/' + keyword;
            Json list = Json::array();
            for (const QString& id : m_granted.value(key))
                list.push_back(json::toStd(id));
            Json body = {{"permissions", Json::object()}};
            body["permissions"][json::toStd(keyword)] = list;
            return ScriptedResponse::json(200, json::serialize(body));
        });
    }
    // The lead with two agents and no clients, hubspot and xero connected.
    UserPermissionsPage* openLeadPage(QSize size = QSize(1200, 900)) {
        // Signs in as user type 10, the lead. The members are served in the order zoe, Lena, Adam,
        // so the page's own ordering is what the tests see.
        m_f->signIn(10, kTwoSources);
        serve(membersJson({member(2, "zoe", "Ward", "zoe@x", 20),
                           member(1, "Lena", "Marsh", "lead@x", 10),
                           member(3, "Adam", "Ng", "adam@x", 20)}),
              clientsJson({}));
        servePermissions();
        return open(size);
    }
    // The name each list shows; a member with no names shows its e-mail, as adam@x does in
    // listShapesByRole.
    static QStringList names(const QList<AppUser>& users) {
        QStringList out;
        for (const AppUser& user : users)
            out.append(permission_members::displayName(user));
        return out;
    }
    // An entry that has no hasPermission field counts as unticked.
    static QStringList tickNames(const UserPermissionsPage* page, bool ticked) {
        QStringList out;
        for (const Json& p : page->permissions()) {
            if (p.value("hasPermission", false) == ticked)
                out.append(json::toQString(p.value("name", "")));
        }
        return out;
    }
    // Every non-GET request to the granted path: the POSTs and DELETEs that a save sends.
    QList<RecordedRequest> changes() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : m_f->service.requestsTo(kGranted)) {
            if (r.method != "GET")
                out.append(r);
        }
        return out;
    }
    RecordedRequest firstPermissionLoad() const {
        return m_f->service.requestsTo(kGranted).first();
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    // Runs before each data row; m_granted is emptied so grants from one row do not leak into the
    // next.
    void init() {
        m_f = std::make_unique<PeopleFixture>();
        m_granted.clear();
    }
    void cleanup() { m_f.reset(); }

    // agentsText is the agents list's empty text to check, and an empty string means no check.
    void listShapesByRole_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<QStringList>("agents");
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("agentsText");
        // An agent never loads the firm's members: only clients, chosen at the start.
        QTest::newRow("agent") << 20 << true << QStringList() << QStringList{"amy Doe", "Bea Doe"}
                               << 1 << "amy Doe"
                               << "Only visible to Admins";
        // The lead sees everybody, the lead first; the client also listed as a member shows once.
        QTest::newRow("lead") << 10 << true << QStringList{"Lena Marsh", "adam@x", "zoe Ward"}
                              << QStringList{"amy Doe", "Bea Doe"} << 0 << "Lena Marsh"
                              << QString();
    }
    // Member 7 (type 30) is also client 7, and member 3 has no names. The expected orders put amy
    // before Bea and adam@x before zoe Ward, so letter case does not decide the order.
    void listShapesByRole() {
        QFETCH(int, userType);
        m_f->signIn(userType, kTwoSources);
        serve(membersJson(
                  {member(2, "zoe", "Ward", "zoe@x", 20), member(1, "Lena", "Marsh", "lead@x", 10),
                   member(3, "", "", "adam@x", 20), member(7, "Bea", "Doe", "Bea@c.example", 30)}),
              clientsJson({client(7, "Bea"), client(8, "amy")}));
        servePermissions();
        UserPermissionsPage* page = open();
        QFETCH(QStringList, agents);
        QFETCH(QStringList, clients);
        QCOMPARE(names(page->agentUsers()), agents);
        QCOMPARE(names(page->clientUsers()), clients);
        QCOMPARE(page->tabBar()->isVisible(), true);
        QTEST(page->tabBar()->currentIndex(), "tab");
        QVERIFY(page->selectedUser());
        QTEST(permission_members::displayName(*page->selectedUser()), "selected");
        // The agents plus the two clients: 0 + 2 for an agent, 3 + 2 for the lead, with member 7
        // counted only among the clients.
        QCOMPARE(page->users().size(), agents.size() + 2); // the client 7 listed once
        QCOMPARE(m_f->service.requestsTo(PeopleFixture::kUsers).isEmpty(), userType != 10);
        // No e-mail line for a member shown by its address, nor for equal texts in other case.
        if (userType == 10) {
            // Row 1 of the lead's filtered list is adam@x and row 0 is Lena, the lead.
            const QModelIndex adam = page->agentList()->filter()->index(1, 0);
            QVERIFY(!adam.data(MemberListModel::SubtitleRole).isValid());
            QVERIFY(
                page->agentList()->filter()->index(0, 0).data(MemberListModel::LeadRole).toBool());
        }
        QFETCH(QString, agentsText);
        if (!agentsText.isEmpty()) {
            // The agent opens on the clients tab (index 1); switching to tab 0 shows the empty
            // agents list with its text.
            page->tabBar()->setCurrentIndex(0);
            QCOMPARE(page->agentList()->emptyText(), std::optional<QString>(agentsText));
        }
    }

    void leadWithoutClientsHasOneList() {
        UserPermissionsPage* page = openLeadPage();
        QVERIFY(!page->tabBar()->isVisible());
        QCOMPARE(page->shownList(), page->agentList());
        // Lena comes first as the lead, and the others follow; she is also the one selected.
        QCOMPARE(names(page->agentList()->shownMembers()),
                 (QStringList{"Lena Marsh", "Adam Ng", "zoe Ward"}));
        QCOMPARE(page->selectedUser()->profileId, QString("1"));
        QVERIFY(page->panel()->showsTicks());
        screenshot(m_f->window.get(), "user_permissions_wide");
    }

    // Screen readers find each member as a row that says whether it is the one selected, and
    // select one with its press action; the keyboard selects with Enter.
    void membersAreSelectedWithoutTheMouse() {
        UserPermissionsPage* page = openLeadPage();
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(page->agentList()->view());
        // One accessible row per member; only the selected row's description says "Selected".
        QCOMPARE(list->childCount(), 3);
        QAccessibleInterface* lena = list->child(0);
        QAccessibleInterface* adam = list->child(1);
        QCOMPARE(lena->text(QAccessible::Description), QString("Selected"));
        QCOMPARE(adam->text(QAccessible::Description), QString());
        QVERIFY(adam->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        adam->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Selecting a member loads its permissions, so the checks wait for the selection and then
        // for the page to stop being busy.
        QTRY_COMPARE(page->selectedUser()->profileId, QString("3"));
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(adam->text(QAccessible::Description), QString("Selected"));

        QListView* view = page->agentList()->view();
        view->setFocus(Qt::TabFocusReason);
        // End moves to the last row, zoe (profile 2), and Return selects it.
        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(page->selectedUser()->profileId, QString("2"));
        QTRY_VERIFY(!page->isBusy());
    }

    void searchIsTrimmedAndIgnoresCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<std::optional<QString>>("emptyText");
        // "  ADA " is trimmed to "ADA" and matches Adam whatever the case; "a m" matches only
        // because first and last name are searched as one text, "Lena Marsh"; "@X" matches all
        // three e-mails.
        QTest::newRow("blanks around")
            << "  ADA " << QStringList{"Adam Ng"} << std::optional<QString>();
        QTest::newRow("across first and last")
            << "a m" << QStringList{"Lena Marsh"} << std::optional<QString>();
        QTest::newRow("in the e-mail")
            << "@X" << QStringList{"Lena Marsh", "Adam Ng", "zoe Ward"} << std::optional<QString>();
        QTest::newRow("no match") << "quinn" << QStringList()
                                  << std::optional<QString>("No matching users found.");
        // Blanks alone count as no search: everyone is shown and there is no empty text.
        QTest::newRow("only blanks") << "   " << QStringList{"Lena Marsh", "Adam Ng", "zoe Ward"}
                                     << std::optional<QString>();
    }
    void searchIsTrimmedAndIgnoresCase() {
        UserPermissionsPage* page = openLeadPage();
        QFETCH(QString, text);
        page->searchField()->setText(text);
        QCOMPARE(page->searchQuery(), text.trimmed());
        QTEST(names(page->agentList()->shownMembers()), "shown");
        QTEST(page->agentList()->emptyText(), "emptyText");
        // The clear action shows only for text that is not blank, and triggering it brings back
        // all three members.
        QCOMPARE(page->clearSearchAction()->isVisible(), !text.trimmed().isEmpty());
        page->clearSearchAction()->trigger();
        QCOMPARE(page->searchQuery(), QString());
        QCOMPARE(page->agentList()->shownMembers().size(), 3);
    }

    void switchingTabsSelectsTheFirstOfTheList() {
        m_f->signIn(10, kTwoSources);
        serve(membersJson({member(1, "Lena", "Marsh", "lead@x", 10),
                           member(3, "Adam", "Ng", "adam@x", 20)}),
              clientsJson({client(8, "amy"), client(9, "Bo")}));
        servePermissions();
        UserPermissionsPage* page = open();
        // agentUsers()[1] is Adam, profile 3.
        page->selectMember(page->agentUsers()[1]);
        QTRY_COMPARE(page->selectedUser()->profileId, QString("3"));
        page->tabBar()->setCurrentIndex(1);
        // The clients tab selects its first member, amy (profile 8), and going back to the agents
        // selects the lead rather than Adam again.
        QTRY_COMPARE(page->selectedUser()->profileId, QString("8"));
        QCOMPARE(page->shownList(), page->clientList());
        page->tabBar()->setCurrentIndex(0);
        QTRY_COMPARE(page->selectedUser()->profileId, QString("1"));
        QTRY_VERIFY(!page->isBusy());
    }

    void withoutASourceTheDropDownIsDisabled() {
        // No connected sources, so there is nothing to choose and the permission list is never
        // asked for.
        m_f->signIn(10, "{}");
        serve(membersJson({member(1, "Lena", "Marsh", "lead@x", 10)}), clientsJson({}));
        UserPermissionsPage* page = open();
        QCOMPARE(page->selectedUser()->profileId, QString("1"));
        QVERIFY(!page->sourceSection()->sourceField()->isEnabled());
        QVERIFY(!page->panel()->showsTicks());
        QCOMPARE(page->panel()->emptyLabel()->text(),
                 QString("Please select the user and source first."));
        QVERIFY(m_f->service.requestsTo(kAvailable).isEmpty());
    }

    void clientTenancyLabelOrChooser_data() {
        QTest::addColumn<QByteArray>("tenancies");
        QTest::addColumn<bool>("chooser");
        QTest::addColumn<QString>("tenancyText");
        QTest::addColumn<QStringList>("ticks");
        // A single tenancy is shown as a label; two or more get a chooser. T9 matches no Xero
        // entry, so the chooser starts on T2, the first tenancy that does.
        QTest::newRow("one tenancy") << "[" + tenancy("xero", "T2", "South Org") + "]" << false
                                     << "South Org" << QStringList{"Invoices", "Bank"};
        QTest::newRow("two tenancies")
            << "[" + tenancy("xero", "T9", "Gone") + "," + tenancy("xero", "T2", "South Org") +
                   "," + tenancy("xero", "T1", "North Org") + "]"
            << true << QString() << QStringList{"Invoices", "Bank"};
        // Tenancies that match no entry of the service: nothing to tick.
        QTest::newRow("no matching entry")
            << "[" + tenancy("xero", "T7", "Other") + "]" << false << "Other" << QStringList();
    }
    // Signed in as an agent (type 20), with an empty members body, since agents load only clients;
    // client 8 is the only one.
    void clientTenancyLabelOrChooser() {
        QFETCH(QByteArray, tenancies);
        m_f->signIn(20, kTwoSources);
        serve("{}", clientsJson({client(8, "amy", tenancies.constData())}));
        servePermissions();
        UserPermissionsPage* page = open();
        QCOMPARE(page->selectedSource(), std::optional<QString>("xero"));
        SourceSection* section = page->sourceSection();
        // The client's source is shown as fixed text, "Xero", instead of the drop-down.
        QVERIFY(!section->sourceField()->isVisible());
        QCOMPARE(section->datasourceValue()->text(), QString("Xero"));
        QFETCH(bool, chooser);
        QCOMPARE(section->tenancyChooser()->isVisible(), chooser);
        QCOMPARE(section->tenancyBox()->isVisible(), !chooser);
        QFETCH(QString, tenancyText);
        if (!chooser)
            QCOMPARE(section->tenancyValue()->text(), tenancyText);
        // The data tag with spaces turned to underscores, e.g.
        // user_permissions_client_one_tenancy.
        screenshot(m_f->window.get(),
                   QStringLiteral("user_permissions_client_") +
                       QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QStringList shown;
        for (const Json& p : page->permissions())
            shown.append(json::toQString(p.value("name", "")));
        QTEST(shown, "ticks");
        if (shown.isEmpty())
            QVERIFY(!page->panel()->showsTicks());
        if (chooser) {
            // The first tenancy with an entry is shown; choosing another reloads with it.
            QCOMPARE(json::textForm(page->selectedTenant()->at("tenant_id")), QString("T2"));
            QCOMPARE(section->tenancyChooser()->currentText(), QString("South Org (T2)"));
            m_f->service.clearRequests();
            // Index 2 is North Org, T1; choosing it must send exactly one new
            // available-permissions request.
            emit section->tenancyChooser()->chosen(2);
            QTRY_COMPARE(json::textForm(page->selectedTenant()->at("tenant_id")), QString("T1"));
            QCOMPARE(m_f->service.requestsTo(kAvailable).size(), 1);
        }
    }

    void tenantsSwitchWithoutARequest() {
        // Granted are T1's Invoices and T2's Bank, so each tenant shows a different tick.
        m_granted["1/xero"] = {"t1.inv", "t2.bank"};
        UserPermissionsPage* page = openLeadPage();
        page->sourceSection()->sourceField()->choose("xero");
        QTRY_VERIFY(page->hasTenants());
        QTRY_VERIFY(!page->isBusy());
        SearchableDropDown* chooser = page->sourceSection()->tenantChooser();
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->currentText(), QString("North"));
        chooser->open();
        screenshot(m_f->window.get(), "user_permissions_tenant_chooser");
        chooser->close();
        QCOMPARE(tickNames(page, true), QStringList{"Invoices"});
        m_f->service.clearRequests();
        // The Xero answer already holds both tenants' permissions, so switching to T2 must send no
        // request.
        emit chooser->chosen(1);
        QCOMPARE(json::textForm(page->selectedTenant()->at("tenant_id")), QString("T2"));
        QCOMPARE(tickNames(page, true), QStringList{"Bank"});
        QVERIFY(m_f->service.requests().isEmpty());
        // Another source prefers the same tenant; a reload of xero keeps T2.
        page->sourceSection()->sourceField()->choose("hubspot");
        QTRY_VERIFY(!page->hasTenants());
        QVERIFY(!chooser->isVisible());
    }

    void checkAllSendsNothing() {
        // Deals is granted and the rest are not, so the button offers Check All.
        m_granted["1/hubspot"] = {"hs.deals"};
        UserPermissionsPage* page = openLeadPage();
        RoundButtonWidget* toggle = page->panel()->toggleAllButton();
        QCOMPARE(toggle->text(), QString("Check All"));
        QVERIFY(toggle->isActive());
        m_f->service.clearRequests();
        // Each click changes only the local ticks (first all on, then all off); nothing is sent
        // until a save.
        toggle->click();
        QCOMPARE(tickNames(page, false), QStringList());
        QCOMPARE(toggle->text(), QString("Uncheck All"));
        toggle->click();
        QCOMPARE(tickNames(page, true), QStringList());
        QVERIFY(m_f->service.requests().isEmpty());
    }

    void aFailedSaveKeepsWhatWasAppliedAndRetriesTheRest() {
        m_granted["1/hubspot"] = {"hs.deals"};
        // 842 px wide gives the stacked layout (see layoutFollowsTheCardsInnerWidth).
        UserPermissionsPage* page = openLeadPage(QSize(842, 900));
        QVERIFY(!page->isWide());
        screenshot(m_f->window.get(), "user_permissions_stacked");
        int calls = 0;
        // calls counts every POST; e.g. Contacts then Tickets makes Tickets call 2, which fails,
        // and on the retry Tickets is call 3, which is accepted. Either order of the two adds
        // makes the first try of Tickets fail.
        m_f->service.on("POST", kGranted, [&calls](const RecordedRequest& request) {
            ++calls;
            // The first try of the tickets fails; everything else is accepted.
            if (request.formFields().value("permission") == u"hs.tickets" && calls <= 2)
                return ScriptedResponse::json(409, kBusy);
            return ScriptedResponse::json(201, "{}");
        });
        m_f->service.on("DELETE", kGranted, ScriptedResponse::json(200, "{}"));
        PermissionTickModel* ticks = page->panel()->ticks();
        // Rows 0 to 2 follow kHubspot's order.
        ticks->setTicked(0, true);  // contacts: add
        ticks->setTicked(1, false); // deals: remove
        ticks->setTicked(2, true);  // tickets: add, fails
        m_f->service.clearRequests();
        page->panel()->saveButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Update Permissions Failed"));
        // Two POSTs and one DELETE; the DELETE of Deals and the POST of Contacts are kept, and
        // Tickets stays ticked but not granted.
        QCOMPARE(changes().size(), 3);
        QCOMPARE(page->grantedPermissions(), QStringList{"hs.contacts"});
        QCOMPARE(tickNames(page, true), (QStringList{"Contacts", "Tickets"}));
        QTRY_VERIFY(!page->isBusy());

        // The popup is closed so that the next save's popup is the only one.
        m_f->topPopup()->closeButton()->click();
        m_f->service.clearRequests();
        page->panel()->saveButton()->click();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Permissions Updated"));
        QCOMPARE(changes().size(), 1);
        // Only the difference that is still left, Tickets, is sent again, with the selected
        // profile's id.
        QCOMPARE(changes().first().formFields().value("permission"), QString("hs.tickets"));
        QCOMPARE(changes().first().formFields().value("user_profile_id"), QString("1"));
        QCOMPARE(page->grantedPermissions(), (QStringList{"hs.contacts", "hs.tickets"}));
    }

    void theServiceAsksForTheCacheAddress_data() {
        QTest::addColumn<QString>("how"); // "ok", "confirm" or "escape"
        // cacheRequests tells whether the set-email and start-cache calls are expected.
        QTest::addColumn<bool>("cacheRequests");
        QTest::newRow("an address") << "ok" << true;
        QTest::newRow("dismissed") << "confirm" << false;
        QTest::newRow("escape asks first") << "escape" << false;
    }
    // SharePoint is the only source, and every add is answered with 302 and the mailbox question;
    // rows 0 and 1 are ticked, so two adds are sent.
    void theServiceAsksForTheCacheAddress() {
        m_f->signIn(10, R"({"sharepoint":{"last_auth":"x","auth_expiry":"y"}})");
        serve(membersJson({member(1, "Lena", "Marsh", "lead@x", 10)}), clientsJson({}));
        servePermissions();
        m_f->service.on("POST", kGranted, ScriptedResponse::json(302, kQuestion));
        m_f->service.on("POST", kSetEmail, ScriptedResponse::json(200, "{}"));
        m_f->service.on("POST", kStartCache, ScriptedResponse::json(200, "{}"));
        UserPermissionsPage* page = open();
        page->panel()->ticks()->setTicked(0, true);
        page->panel()->ticks()->setTicked(1, true);
        page->panel()->saveButton()->click();
        EmailChoiceDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = m_f->topDialog<EmailChoiceDialog>()));
        QCOMPARE(dialog->title(), QString("Additional info needed!"));
        // OK stays inactive until an address is chosen.
        QVERIFY(!dialog->okButton()->isActive());
        screenshot(m_f->window.get(), "user_permissions_email_question");

        QFETCH(QString, how);
        if (how == u"ok") {
            SearchableDropDown* field = dialog->addressField();
            field->open();
            QVERIFY(field->searchBox());
            // Typing filters the addresses whatever the case, and Return picks docs@x.
            QTest::keyClicks(field->searchBox(), "DOC");
            QTest::keyClick(field->searchBox(), Qt::Key_Return);
            QCOMPARE(field->currentText(), QString("docs@x"));
            QVERIFY(dialog->okButton()->isActive());
            dialog->okButton()->click();
        } else {
            if (how == u"escape")
                QTest::keyClick(dialog->layer(), Qt::Key_Escape);
            else
                dialog->dismissButton()->click();
            QVERIFY(dialog->attention());
            QCOMPARE(dialog->attention()->title(), QString("Attention!"));
            // "Return" and the red "Confirm" read on the dialog as drawn.
            screenshot(m_f->window.get(), "user_permissions_attention");
            const QStringList weak = screen_checks::weakButtonTexts(dialog->attention());
            QVERIFY2(weak.isEmpty(), qPrintable(weak.join(u'\n')));
            QVERIFY(screen_checks::buttonTextContrast(dialog->confirmButton()));
            // Reached by Tab, it is ringed, and its fill stays whole around the label.
            dialog->returnButton()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(dialog->returnButton(), Qt::Key_Tab);
            QTRY_VERIFY(dialog->confirmButton()->hasFocus());
            const QImage focused = dialog->confirmButton()->grab().toImage();
            // The Confirm fill is the theme's error colour darkened by 150; the three sample
            // points must show it, while the top row's middle pixel shows the onSurface ring.
            const QColor fill = darkTheme().colors.error.darker(150);
            for (const QPoint at :
                 {QPoint(focused.width() / 2, 4), QPoint(focused.width() / 2, focused.height() - 5),
                  QPoint(focused.width() / 4, focused.height() / 2)})
                QCOMPARE(focused.pixelColor(at).name(), fill.name());
            QCOMPARE(focused.pixelColor(focused.width() / 2, 0).name(),
                     darkTheme().colors.onSurface.name());
            // Return closes only the attention prompt; the dialog stays open, and dismissing it
            // again and then Confirm ends it without an address.
            dialog->returnButton()->click();
            QTRY_VERIFY(!dialog->attention());
            QVERIFY(dialog->isOpen());
            dialog->dismissButton()->click();
            dialog->confirmButton()->click();
        }
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Permissions Updated"));
        // Both 302 answers count as granted, so the saved list holds both permissions.
        QCOMPARE(changes().size(), 2); // one question for two 302 answers
        QFETCH(bool, cacheRequests);
        QCOMPARE(m_f->service.requestsTo(kSetEmail).size(), cacheRequests ? 1 : 0);
        QCOMPARE(m_f->service.requestsTo(kStartCache).size(), cacheRequests ? 1 : 0);
        if (cacheRequests) {
            // The form body percent-encodes the '@'.
            QCOMPARE(m_f->service.requestsTo(kSetEmail).first().body,
                     QByteArray("email=docs%40x&profile_id=1"));
        }
        QCOMPARE(page->grantedPermissions(), (QStringList{"hs.contacts", "hs.deals"}));
    }

    void aStaleLoadIsDropped() {
        m_f->signIn(10, kTwoSources);
        serve(membersJson({member(1, "Lena", "Marsh", "lead@x", 10),
                           member(3, "Adam", "Ng", "adam@x", 20)}),
              clientsJson({}));
        servePermissions();
        // This grant is never read, because the granted GET is scripted anew just below.
        m_granted["3/hubspot"] = {"hs.deals"};
        UserPermissionsPage* page = open();
        // Adam's answer comes late; the lead, chosen after him, must stay shown.
        m_f->service.on("GET", kGranted, [](const RecordedRequest& request) {
            ScriptedResponse response = ScriptedResponse::json(
                200, queryValue(request, "user_profile_id") == u"3" ? kDeals : kContacts);
            if (queryValue(request, "user_profile_id") == u"3")
                response.delayMs = 300;
            return response;
        });
        m_f->service.clearRequests();
        // Adam is selected, then Lena at once; both loads go out, and the late one must not
        // replace Lena's ticks.
        page->selectMember(page->agentUsers()[1]);
        page->selectMember(page->agentUsers()[0]);
        QTRY_COMPARE(m_f->service.requestsTo(kGranted).size(), 2);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->selectedUser()->profileId, QString("1"));
        QCOMPARE(page->grantedPermissions(), QStringList{"hs.contacts"});
        QCOMPARE(tickNames(page, true), QStringList{"Contacts"});
    }

    void failedLoadsOfferTryAgain() {
        m_f->signIn(10, kTwoSources);
        // The members load fails, so the page opens on an alert and has no users.
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(400, kNope));
        UserPermissionsPage* page = open();
        AlertDialog* alert = m_f->topDialog<AlertDialog>();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("Fetching user data failed."));
        QVERIFY(page->users().isEmpty());
        serve(membersJson({member(1, "Lena", "Marsh", "lead@x", 10)}), clientsJson({}));
        // On the retry the members load but the permission list fails, which gives the second
        // alert.
        m_f->service.on("GET", kAvailable, ScriptedResponse::json(500, "{}"));
        // The alert's button retries the loads.
        alert->findChild<RoundButtonWidget*>()->click();
        QTRY_VERIFY((alert = m_f->topDialog<AlertDialog>()) &&
                    alert->title() == u"Fetching your data failed.");
        QCOMPARE(page->users().size(), 1);
        QVERIFY(!page->selectedUser()); // the fields keep their values
        // With the permissions served, the second retry completes and a member is selected.
        servePermissions();
        alert->findChild<RoundButtonWidget*>()->click();
        QTRY_VERIFY(page->selectedUser());
        QTRY_VERIFY(!page->isBusy());
    }

    void layoutFollowsTheCardsInnerWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("wide");
        // The card is 3/4 of the window, less 16 on each side inside it.
        QTest::newRow("599 inside") << 842 << false;
        QTest::newRow("600 inside") << 843 << true;
    }
    void layoutFollowsTheCardsInnerWidth() {
        QFETCH(int, windowWidth);
        UserPermissionsPage* page = openLeadPage(QSize(windowWidth, 900));
        QFETCH(bool, wide);
        QCOMPARE(page->isWide(), wide);
        QCOMPARE(page->frame()->card()->width(), windowWidth * 3 / 4);
        QWidget* users = page->usersSection();
        if (wide) {
            // Wide: the users section sits right of the panel, and the save button is 220 px.
            // Stacked: the users section has a fixed height and the panel sits below it.
            QVERIFY(users->x() > page->panel()->x() + page->panel()->width());
            QCOMPARE(page->panel()->saveButton()->width(), 220);
        } else {
            QCOMPARE(users->height(), UserPermissionsPage::kStackedUsersHeight);
            QVERIFY(page->panel()->y() > users->y() + users->height());
        }
    }
};

// Creates the application and runs every private slot; the .moc include is there because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestUserPermissionsPage)
#include "test_user_permissions_page.moc"
