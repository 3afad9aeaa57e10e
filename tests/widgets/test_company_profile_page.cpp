/*
 * Exercises the company profile page inside a fixture's window against a scripted service, from
 * filling its fields through saving, failing, double presses and leaving mid-save. Each test signs
 * in, scripts the lead-details and completion endpoints, then calls open(), types into the fields,
 * presses confirm and checks popups, recorded requests and the sign-in state. init gives every
 * test a fresh fixture and cleanup drops it, so scripts and recorded requests never carry over.
 * Opening the page starts a lead-details reload, so any script that reload must see has to be set
 * before open().
 */
#include "components/busy_layer_widget.h"
#include "components/icon_button_widget.h"
#include "components/labelled_text_field.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "features/settings/company_profile/company_profile_page.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/settings_hub_snapshot.h"
#include "support/people_fixture.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The endpoint a save posts to; counting requests to it shows how many presses really sent.
const QString kComplete = QStringLiteral("/api/v1/core/lead/complete/");
const QString kLeadDetails = QStringLiteral("/api/v1/core/lead/details/");

const QStringList kKeys = {"company_name",   "contact_first_name", "contact_last_name",
                           "contact_mobile", "address_line_1",     "address_line_2",
                           "address_line_3", "postal_code",        "customer_website"};

// Lead details whose company members hold the given texts (or null), the profile not yet
// complete unless told.
QByteArray leadDetails(const QString& company, bool complete = false) {
    // The mobile is a JSON number, line_2 is null and line_3 is absent; the first test expects
    // "447700900123", "" and "" in the fields.
    Json details = {
        {"company_name", json::toStd(company)},
        {"contact", {{"first_name", "Lena"}, {"last_name", "Marsh"}, {"mobile", 447700900123}}},
        {"address", {{"line_1", "12 Harbour St"}, {"line_2", nullptr}, {"postal_code", "BS1"}}},
        {"www", "https://northwind.example"},
        {"onboarding_jobs", Json::object()},
        {"profile_complete", complete},
        {"tenant", {{"uuid", "u-1"}}}};
    return json::serialize(details);
}

} // namespace

// The company profile page: filled once from the sign-in state, saved trimmed, with its dialogs.
class TestCompanyProfilePage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    QPointer<CompanyProfilePage> m_page;

    // Builds the page on the fixture's window and gives it the whole window. It then waits until
    // the window is exposed, and qFatal ends the whole run if that never happens.
    CompanyProfilePage* open() {
        m_page = new CompanyProfilePage(*m_f->auth, m_f->router, m_f->window.get());
        // The layout is parented to the window, so it becomes the window's layout and the next
        // lines reach it through layout().
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->setContentsMargins(0, 0, 0, 0);
        m_f->window->layout()->addWidget(m_page);
        m_f->window->resize(1000, 800);
        m_f->window->show();
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        return m_page;
    }
    // Field texts in the page's own field order, which is the order the saved body and the label
    // list follow.
    QStringList texts() const {
        QStringList out;
        for (LabelledTextField* field : m_page->fields())
            out.append(field->text());
        return out;
    }
    // After this the auth state already holds company details, so open() can fill the fields from
    // them. Clearing the recorded requests afterwards means later counts only see what the page
    // caused.
    void signInWithCompany() {
        m_f->signIn(10);
        m_f->service.on("GET", kLeadDetails,
                        ScriptedResponse::json(200, leadDetails("Northwind Advisory")));
        awaitTask(m_f->auth->fetchUserDetails());
        m_f->service.clearRequests();
    }
    // A real mouse click on the confirm button, so anything covering or disabling the button
    // blocks it, unlike calling click().
    void press() { QTest::mouseClick(m_page->confirmButton(), Qt::LeftButton); }
    // Closes the top popup with its own close button and waits until no popup is left, so the next
    // press starts from a bare page.
    void closePopup() {
        CustomPopupDialog* popup = m_f->topPopup();
        QVERIFY(popup);
        QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(m_f->popups().isEmpty());
    }

private slots:
    // A new fixture per test: its service scripts, requests and window start empty.
    void init() { m_f = std::make_unique<PeopleFixture>(); }
    void cleanup() { m_f.reset(); }

    // The reload that opening starts answers "Renamed", yet the fields must keep "Northwind
    // Advisory", the details present when the page was built.
    void fieldsShowTheDetailsAsTheyWereAtOpening() {
        signInWithCompany();
        // The reload that opening starts brings other details; the fields keep the first ones.
        m_f->service.on("GET", kLeadDetails, ScriptedResponse::json(200, leadDetails("Renamed")));
        open();
        QStringList labels;
        for (LabelledTextField* field : m_page->fields())
            labels.append(field->label());
        QCOMPARE(labels, (QStringList{"Company Name", "Contact First Name", "Contact Last Name",
                                      "Contact Mobile", "Address Line 1", "Address Line 2",
                                      "Address Line 3", "Postal Code", "Customer Website"}));
        QCOMPARE(texts(),
                 (QStringList{"Northwind Advisory", "Lena", "Marsh", "447700900123",
                              "12 Harbour St", "", "", "BS1", "https://northwind.example"}));
        // Exactly one lead-details request, the one opening started; the sign-in fetch was cleared
        // from the record.
        QTRY_COMPARE(m_f->service.requestsTo(kLeadDetails).size(), 1);
        // First waits until the reload has landed in the auth state, so the field check below
        // proves the page ignored it rather than running before it.
        QTRY_VERIFY(json::textForm(m_f->auth->companyDetails()->at("company_name")) ==
                    QStringLiteral("Renamed"));
        QCOMPARE(m_page->field("company_name")->text(), QStringLiteral("Northwind Advisory"));
        QCOMPARE(m_page->field("company_name")->lineEdit()->accessibleName(),
                 QStringLiteral("Company Name"));
        screenshot(m_f->window.get(), QStringLiteral("company_profile"));
    }

    // With no sign-in, waiting until auth is not loading makes the missing company details a
    // settled state rather than a fetch still on its way.
    void aLeadWithoutLoadedDetailsSeesEmptyFields() {
        QTRY_VERIFY(!m_f->auth->isLoading());
        QVERIFY(!m_f->auth->companyDetails());
        open();
        QCOMPARE(texts(), QStringList(9, QString()));
    }

    // The form's texts are sent trimmed, in the form's order, the website as "www"; the
    // fields keep what was typed.
    void savesTheTrimmedTexts_data() {
        // Each row gives the nine texts typed, in field order, and the exact form-encoded body the
        // save must send.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("blanks around the texts")
            << QStringList{"  Dee Ltd ", "\tCy", "Dee  ", " +44 1 ",      "1 High St",
                           "",           " ",    "AB1\n", " dee.example "}
            << QByteArray("company_name=Dee+Ltd&contact_first_name=Cy&contact_last_name=Dee&"
                          "contact_mobile=%2B44+1&address_line_1=1+High+St&address_line_2=&"
                          "address_line_3=&postal_code=AB1&www=dee.example");
        // With every field empty, each key is still sent, with an empty value.
        QTest::newRow("every field empty")
            << QStringList(9, QString())
            << QByteArray("company_name=&contact_first_name=&contact_last_name=&contact_mobile=&"
                          "address_line_1=&address_line_2=&address_line_3=&postal_code=&www=");
    }
    void savesTheTrimmedTexts() {
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, body);
        signInWithCompany();
        // Shared with the service's scripts, which outlive this function.
        const auto saved = std::make_shared<bool>(false);
        // Setting the flag inside the POST script makes every later lead-details answer report the
        // profile complete.
        m_f->service.on("POST", kComplete, [saved](const RecordedRequest&) {
            *saved = true;
            return ScriptedResponse::json(200, R"({"server_message":"ok"})");
        });
        // Once saved, the service reports the profile complete.
        m_f->service.on("GET", kLeadDetails, [saved](const RecordedRequest&) {
            return ScriptedResponse::json(200, leadDetails("Dee Ltd", *saved));
        });
        open();
        // Not filled before the save, so the true seen afterwards can only come from the save.
        QVERIFY(!SettingsHubSnapshot::of(*m_f->auth).isCompanyFilled);
        // typed has nine entries, one for each field in the page's order.
        for (qsizetype i = 0; i < typed.size(); ++i)
            m_page->fields()[i]->setText(typed[i]);
        press();

        QTRY_COMPARE(m_f->popups(),
                     (QList<std::pair<QString, QString>>{{"Profile Updated", "Profile updated."}}));
        const auto sent = m_f->service.requestsTo(kComplete);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, body);
        // The save carries the signed-in user's token as its bearer token.
        QCOMPARE(sent.first().bearerToken(), *m_f->auth->jwtToken());
        QVERIFY(!m_page->isLoading());
        QVERIFY(!m_page->frame()->isBusy());
        // The fields keep the untrimmed texts; trimming applies only to what is sent.
        QCOMPARE(texts(), typed);
        // The hub made from now on has no warning on "Company Information", also once the
        // reload that the save started has ended.
        QVERIFY(SettingsHubSnapshot::of(*m_f->auth).isCompanyFilled);
        // At least two requests: the reload opening started and the one the save started.
        QTRY_VERIFY(m_f->service.requestsTo(kLeadDetails).size() >= 2);
        QTRY_VERIFY(!m_f->auth->isLoading());
        QVERIFY(SettingsHubSnapshot::of(*m_f->auth).isCompanyFilled);
        if (QByteArray(QTest::currentDataTag()) == "blanks around the texts")
            screenshot(m_f->window.get(), QStringLiteral("company_profile_saved"));

        closePopup();
        QVERIFY(m_page); // the page stays after a save
        // The frame's back button leads to /settings even after a save and a closed popup.
        QTest::mouseClick(m_page->frame()->backButton(), Qt::LeftButton);
        QCOMPARE(m_f->router.location(), QStringLiteral("/settings"));
    }

    // A refusal and an outage must give the same generic popup; the server's message is not shown.
    void aFailedSaveSaysSoAndCanBeRepeated_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << 400;
        QTest::newRow("service down") << 503;
    }
    void aFailedSaveSaysSoAndCanBeRepeated() {
        QFETCH(int, status);
        signInWithCompany();
        m_f->service.on("POST", kComplete,
                        ScriptedResponse::json(status, R"({"server_message":"Invalid website"})"));
        open();
        m_page->field("customer_website")->setText("not a site");
        press();
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                        {"Update Profile Failed",
                                         "Failed to update profile. Please try again or contact "
                                         "your administrator."}}));
        QVERIFY(!m_page->frame()->isBusy());
        // The profile stays known and not complete: an optional holding false, not an empty one.
        QCOMPARE(m_f->auth->profileComplete(), std::optional<bool>(false));
        QCOMPARE(m_page->field("customer_website")->text(), QStringLiteral("not a site"));
        if (status == 400)
            screenshot(m_f->window.get(), QStringLiteral("company_profile_failed"));
        closePopup();
        // After the popup is closed, a second press must send again, so the failed save has
        // cleared the page's loading state.
        press();
        QTRY_COMPARE(m_f->service.requestsTo(kComplete).size(), 2);
    }

    // While a save runs the page is covered, and a press that still reaches the button
    // starts nothing.
    void aSecondPressWhileSavingIsIgnored() {
        signInWithCompany();
        ScriptedResponse slow = ScriptedResponse::json(200, "{}");
        slow.delayMs = 300;
        m_f->service.on("POST", kComplete, slow);
        open();
        press();
        // Right after the press, before any answer, the page is loading and its frame shows a busy
        // layer with an indicator.
        QVERIFY(m_page->isLoading());
        QVERIFY(m_page->frame()->isBusy());
        QVERIFY(m_page->frame()->busyLayer()->indicator());
        // The mouse press meets the cover. click() reaches the button directly, so it tests the
        // page's own guard.
        press();
        m_page->confirmButton()->click();
        QTRY_VERIFY(!m_page->isLoading());
        // The slow answer arrives once: one request and one popup.
        QCOMPARE(m_f->service.requestsTo(kComplete).size(), 1);
        QCOMPARE(m_f->popups().size(), 1);
    }

    // Leaving while the save runs: nothing lands on the closed page, yet the firm's profile
    // counts as complete once the service has taken it.
    void aSaveThatEndsAfterLeavingStillCounts() {
        signInWithCompany();
        ScriptedResponse slow = ScriptedResponse::json(200, "{}");
        slow.delayMs = 200;
        m_f->service.on("POST", kComplete, slow);
        open();
        // The reloads answer "not complete", so only the save itself can announce it.
        bool announcedComplete = false;
        // The context object ends the connection when this test returns, before the captured local
        // flag goes away.
        QObject listening;
        connect(m_f->auth.get(), &AuthProvider::changed, &listening, [&] {
            // The OR keeps the flag true once set, even if a later change reports the profile not
            // complete.
            announcedComplete = announcedComplete || m_f->auth->profileComplete() == true;
        });
        press();
        // Deleted while the POST is still delayed 200 ms.
        delete m_page.data();
        QTRY_VERIFY(announcedComplete);
        // No popup appears, since the page that would show it is gone.
        QVERIFY(m_f->popups().isEmpty());
    }
};

QTEST_MAIN(TestCompanyProfilePage)
#include "test_company_profile_page.moc"
