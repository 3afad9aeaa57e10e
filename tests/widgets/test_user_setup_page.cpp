#include "app/router/route_table.h"
#include "components/form_text_input_widget.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "core/json.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/add_client_dialog.h"
#include "features/users/bulk_invite_dialog.h"
#include "features/users/user_setup_page.h"
#include "support/contrast.h"
#include "support/people_fixture.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kMembers =
    R"({"101":{"user_profile_id":101,"first_name":"Lena","last_name":"Marsh","email":"lead@x","user_type":10},
        "102":{"user_profile_id":102,"first_name":"","last_name":"","email":"omar@x","user_type":20},
        "201":{"user_profile_id":201,"first_name":"Priya","last_name":"Shah","email":"p@x","user_type":30}})";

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

QByteArray clientsJson(const QList<QByteArray>& clients) {
    return "{\"clients\":[" + clients.join(',') + "]}";
}

} // namespace

// The user setup page: who sees what, loading, deleting, inviting and the bulk upload.
class TestUserSetupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    QPointer<UserSetupPage> m_page;
    QList<std::optional<QString>> m_picks;

    QCoro::Task<std::optional<QString>> nextPick() {
        co_return m_picks.isEmpty() ? std::nullopt : m_picks.takeFirst();
    }
    UserSetupPage* open() {
        m_page = new UserSetupPage(
            *m_f->auth, m_f->router, [this](QWidget*) { return nextPick(); }, m_f->window.get());
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->addWidget(m_page);
        m_f->window->show();
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        return m_page;
    }
    QStringList titles(PeopleListView* list) const {
        QStringList out;
        for (int row = 0; row < list->people()->rowCount(); ++row)
            out.append(list->people()->row(row).title);
        return out;
    }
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
    void initTestCase() { applyDarkTheme(); }
    void init() { m_f = std::make_unique<PeopleFixture>(); }
    void cleanup() { m_f.reset(); }

    void leadSeesAgentsAndClients() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->tabBar()->count(), 2);
        QCOMPARE(page->tabBar()->tabText(0), QString("Agents"));
        QCOMPARE(titles(page->agentList()), (QStringList{"Lena Marsh", "omar@x"}));
        const PersonRow& lead = page->agentList()->people()->row(0);
        QVERIFY(lead.bold && lead.admin && !lead.removable);
        QCOMPARE(page->agentList()->people()->row(1).subtitle, std::nullopt);
        QCOMPARE(titles(page->clientList()), (QStringList{"bob Doe", "Carl Doe"}));
        QCOMPARE(page->clientList()->people()->row(0).subtitle, std::optional<QString>("Acme + 1"));
        screenshot(m_f->window.get(), "user_setup_agents");
        page->tabBar()->setCurrentIndex(1);
        screenshot(m_f->window.get(), "user_setup_clients");

        page->clientList()->rowPressed(0);
        QCOMPARE(m_f->router.location(), QString("/settings/user-setup/client-management/7"));
    }

    // A client's id is the service's text: whatever it holds, the route leads to that client.
    void clientRouteKeepsTheIdWhole_data() {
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
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->people()->index(0)).center() - QPoint(60, 0));
        const auto match = route_table::match(m_f->router.location());
        QVERIFY(match);
        QCOMPARE(match->name, QString("clientManagement"));
        QCOMPARE(match->pathParameter("clientId"), id);
        QVERIFY(match->query.isEmpty());
    }

    void agentSeesOnlyClients() {
        m_f->signIn(20);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->tabBar()->count(), 1);
        QCOMPARE(page->tabBar()->tabText(0), QString("Clients"));
        QVERIFY(!page->agentList());
        QVERIFY(m_f->service.requestsTo(PeopleFixture::kUsers).isEmpty());
        QCOMPARE(page->clients().size(), 3);
    }

    void failedLoadOffersTryAgain() {
        m_f->signIn(10);
        m_f->service.on("GET", PeopleFixture::kUsers, ScriptedResponse::json(500, ""));
        UserSetupPage* page = open();
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Fetching User Data Failed"));
        QVERIFY(!page->isBusy());
        QVERIFY(page->agents().isEmpty());
        serveLists();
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
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QTRY_COMPARE(m_f->service.requestsTo(PeopleFixture::kUsers).size(), attempt);
            QTRY_VERIFY(!page->isBusy());
            QTRY_COMPARE(m_f->popups().size(), 1);
            QCOMPARE(m_f->popups().first().first, QString("Fetching User Data Failed"));
            if (attempt < 3)
                QTest::mouseClick(m_f->topPopup()->actionButton(), Qt::LeftButton);
        }
        page->deleteLater(); // as the router lets a page go
        QTRY_VERIFY(!m_page);
        QTRY_VERIFY(m_f->popups().isEmpty());
    }

    void deletingAnAgentReloadsAndReportsFailure() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        const QString remove = QStringLiteral("/api/v1/core/tenant/users/actions/");
        m_f->service.on("DELETE", remove, ScriptedResponse::json(200, "{}"));
        page->agentList()->press(0, PersonRow::Action::remove); // the lead: nothing
        QVERIFY(m_f->popups().isEmpty());
        page->agentList()->press(1, PersonRow::Action::remove);
        QCOMPARE(m_f->popups().first().first, QString("Delete User"));
        m_f->topPopup()->actionButton()->click();
        QTRY_COMPARE(m_f->service.requestsTo(remove).size(), 1);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(m_f->service.requestsTo(remove).first().body, QByteArray("user_profile_id=102"));
        QCOMPARE(page->agents().size(), 3); // reloaded once, not appended twice

        m_f->service.on("DELETE", remove,
                        ScriptedResponse::json(403, R"({"server_message":"No"})"));
        page->agentList()->press(1, PersonRow::Action::remove);
        m_f->topPopup()->actionButton()->click();
        QTRY_VERIFY(!m_f->popups().isEmpty() &&
                    m_f->popups().last().first == QString("Deleting Agent Failed"));
        QTRY_VERIFY(!page->isBusy());
    }

    void addingAClientWithOnlyQuickBooks() {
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
        QVERIFY(m_f->service.requestsTo("/api/v1/core/xero/organisations/").isEmpty());
        auto* dialog = m_f->topDialog<AddClientDialog>();
        QCOMPARE(dialog->shownTenantNames(), QStringList{"Cedar"});
        dialog->setTicked("Cedar", true);
        dialog->firstNameField()->setText("Dan");
        dialog->lastNameField()->setText("Doe");
        dialog->emailField()->setText("dan@x");
        dialog->inviteButton()->click();
        QTRY_COMPARE(m_f->service.requestsTo(PeopleFixture::kClients).size(), 2);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->clients().size(), 3);            // every client listed once after the reload
        page->handleAddClientsOption("something else"); // ignored
    }

    // Pressed, and while its menu is open, "Add Clients" keeps a readable label on the light
    // card, and its menu reads as well.
    void addClientsReadsWhilePressed() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->tabBar()->setCurrentIndex(page->tabBar()->count() - 1);
        QToolButton* button = page->addClientsButton();
        QTRY_VERIFY(button->isVisible());
        double label = 0;
        double menuText = 0;
        // The menu may run its own loop until it closes: look while it is open, then close it.
        QTimer::singleShot(0, page, [&] {
            const QImage picture = button->grab().toImage();
            const qreal scale = picture.devicePixelRatio();
            const int textLeft = button->iconSize().width() + 6;
            const QRect text(textLeft, 4, button->width() - textLeft - 12, button->height() - 8);
            label =
                contrast::textContrast(picture, QRect(text.topLeft() * scale, text.size() * scale));
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                const QImage shown = menu->grab().toImage();
                const qreal s = shown.devicePixelRatio();
                menuText = 100;
                for (QAction* action : menu->actions()) {
                    const QRect box = menu->actionGeometry(action);
                    menuText = std::min(
                        menuText,
                        contrast::textContrast(shown, QRect(box.topLeft() * s, box.size() * s)));
                }
                screenshot(page->window(), "add_clients_pressed");
                menu->close();
            }
        });
        QTest::mousePress(button, Qt::LeftButton);
        QTRY_VERIFY(label > 0);
        QVERIFY2(label >= 4.5, qPrintable(QString::number(label)));
        QVERIFY2(menuText >= 4.5, qPrintable(QString::number(menuText)));
    }

    void noAccountingSourceStopsTheInvitation() {
        m_f->signIn(10);
        serveLists();
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->handleAddClientsOption("add_one");
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("No Data Sources Connected"));
    }

    void bulkUpload_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: nothing shown, nothing sent
        QTest::newRow("accepted") << true << 202
                                  << "Success, the file is being processed. You will be informed "
                                     "via email once it's complete.";
        QTest::newRow("refused") << true << 400
                                 << "Bulk client upload failed. Please try again or contact your "
                                    "administrator.";
        QTest::newRow("closed") << false << 0 << QString();
    }
    void bulkUpload() {
        QFETCH(bool, pick);
        QFETCH(int, status);
        QFETCH(QString, message);
        m_f->signIn(10);
        serveLists();
        const QString bulk = QStringLiteral("/api/v1/core/tenant/clients/bulk-invite/");
        m_f->service.on("POST", bulk, ScriptedResponse::json(status, R"({"server_message":"x"})"));
        QTemporaryDir dir;
        QFile file(dir.filePath("list.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first_name,last_name,email\n");
        file.close();
        if (pick)
            m_picks = {file.fileName()};
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->handleAddClientsOption("add_bulk");
        QTRY_VERIFY(m_f->topDialog<BulkInviteDialog>());
        auto* dialog = m_f->topDialog<BulkInviteDialog>();
        dialog->attachButton()->click();
        settle(10);
        if (pick)
            dialog->confirmButton()->click();
        else
            dialog->closeButton()->click();
        if (message.isEmpty()) {
            settle(20);
            QVERIFY(m_f->service.requestsTo(bulk).isEmpty());
        } else {
            QTRY_VERIFY(!m_f->popups().isEmpty());
            QCOMPARE(m_f->popups().first(),
                     (std::pair<QString, QString>{"Adding bulk Clients", message}));
        }
        QTRY_VERIFY(!page->isBusy());
    }

    void resendingAnInvitation() {
        m_f->signIn(20);
        serveLists();
        m_f->service.on("POST", QStringLiteral("/api/v1/core/tenant/clients/invite/"),
                        ScriptedResponse::json(200, "{}"));
        UserSetupPage* page = open();
        QTRY_VERIFY(!page->isBusy());
        page->clientList()->press(0, PersonRow::Action::mail);
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, QString("Invitation Sent"));
        const Json sent = Json::parse(m_f->service.requestsTo("/api/v1/core/tenant/clients/invite/")
                                          .first()
                                          .body.toStdString());
        QCOMPARE(sent["tenancies"].size(), 2u);
        QVERIFY(!page->isBusy());
    }
};

QTEST_MAIN(TestUserSetupPage)
#include "test_user_setup_page.moc"
