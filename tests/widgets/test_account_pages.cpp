/*
 * Drives the signed-out verification page, the password reset start and continue pages, and their
 * settings counterparts, in a real window against a scripted fake service. Pages come from
 * route_pages::buildPage for the router's match through open(), or are built directly and passed
 * to show(). Each test types into a form, presses its button, then waits with QTRY_ for a dialog,
 * request or route change. dialogs() reads open popups from the window's overlay layers, and the
 * fixture records each request so sent form fields can be compared. init() makes a fresh fixture,
 * router and window per test.
 */
#include "components/busy_layer_widget.h"
#include "components/code_entry_field.h"
#include "components/custom_popup_dialog.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "features/auth/account_validators.h"
#include "features/auth/reset_password_cont.h"
#include "features/auth/reset_password_forms.h"
#include "features/auth/reset_password_start.h"
#include "features/auth/verify_account_page.h"
#include "features/settings/reset_password/reset_password_cont_internal.h"
#include "features/settings/reset_password/reset_password_start_internal.h"
#include "shell/router/app_router.h"
#include "shell/router/route_pages.h"
#include "support/screenshot.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <qcorosignal.h>

#include <memory>

// Lets the validator rows carry an absent input or an absent message, where absent means valid.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The service paths the tests script answers for and then count requests to.
const QString kStartPath = QStringLiteral("/api/v1/account/profile/start-reset-password/");
const QString kFinishPath = QStringLiteral("/api/v1/account/profile/reset-password/");
const QString kVerifyPath = QStringLiteral("/api/v1/core/tenant/verify/");

// Builds a JSON answer whose server_message is the given text, sent after delayMs. The text is
// spliced in without escaping, so callers pass plain words with no quote or backslash.
ScriptedResponse serviceMessage(int status, const char* text, int delayMs = 0) {
    ScriptedResponse r =
        ScriptedResponse::json(status, QByteArray(R"({"server_message":")") + text + "\"}");
    r.delayMs = delayMs;
    return r;
}

} // namespace

// Holds the verification page's wait until released.
class WaitGate : public QObject {
    Q_OBJECT

public:
    // Each wait length the page asked for, in milliseconds, in the order it asked.
    QList<qint64> waits;
    // Returns a delay that records its length and then suspends until released() is emitted. A
    // test can therefore look at the page in the middle of its wait. The function captures this,
    // so the gate must outlive that wait.
    VerifyAccountPage::Delay delay() {
        return [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            waits.append(duration.count());
            co_await qCoro(this, &WaitGate::released);
        };
    }

signals:
    // Resumes the wait that is suspended on the gate.
    void released();
};

// The signed-out verification and password reset pages and the password change in the
// settings, built by the router's page table in a window, against the fake service.
class TestAccountPages : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Points into the fixture emplaced by init(), so it is valid only until cleanup() resets the
    // fixture.
    FakeService* m_service = nullptr;
    // Read by the router's sign-in function on every check; open() sets it before each navigation.
    bool m_signedIn = false;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<QWidget> m_window;
    // A QPointer, so the page passed to deleteLater reads as null once it has gone.
    QPointer<QWidget> m_page;

    // Shows the page the router's table builds for the location, in place of the last one.
    // The settings pages are for a signed-in user, the others for one signed out.
    template <typename Page = QWidget> Page* open(const QString& location) {
        // Must be set before go(), because the router's redirect reads it. A signed-out router
        // would send a /settings location to /login.
        m_signedIn = location.startsWith(QLatin1String("/settings"));
        m_router->go(location);
        // A redirect to a different location means the test set up the wrong sign-in state, so it
        // stops at once.
        if (m_router->location() != location)
            qFatal("the router went elsewhere");
        // Builds the page the router's table gives for its current match. A page of a different
        // type casts to null, and show() then stops the test.
        return show(qobject_cast<Page*>(route_pages::buildPage(*m_router->match(), *m_router)));
    }
    template <typename Page> Page* show(Page* page) {
        if (!page)
            qFatal("not the page expected");
        // The previous page is hidden at once, but deleted only when the event loop runs.
        if (m_page) {
            m_page->hide(); // as the router view takes a page off the screen
            m_page->deleteLater();
        }
        m_page = page;
        // Adding the page to the layout reparents it to the window, so resetting the window also
        // deletes it.
        m_window->layout()->addWidget(page);
        page->show(); // at once, not on the next turn of the event loop
        m_window->show();
        // Widget geometry and clicks depend on the window really being on screen.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the window did not show");
        return page;
    }

    // Collects the popup dialogs in the window's overlay layers whose layer has not been
    // dismissed.
    QList<CustomPopupDialog*> dialogs() const {
        QList<CustomPopupDialog*> open;
        for (OverlayLayer* layer : OverlayHost::of(m_window.get())->layers()) {
            auto* dialog = qobject_cast<CustomPopupDialog*>(layer->content());
            if (dialog && !layer->isDismissed())
                open.append(dialog);
        }
        return open;
    }
    // Gives the single dialog's title and message. With none or several, it gives the count and an
    // empty message, so a failing QTRY_COMPARE shows how many were open.
    std::pair<QString, QString> onlyDialog() const {
        const auto open = dialogs();
        return open.size() == 1
                   ? std::pair{open.first()->title(), open.first()->message()}
                   : std::pair{QStringLiteral("%1 dialogs").arg(open.size()), QString()};
    }
    // Clicks the first open dialog's close button and waits until no dialog is left open.
    void closeDialog() {
        QTest::mouseClick(dialogs().first()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(dialogs().isEmpty());
    }

    // Types into the code, new password and repeated password fields in that order. keyClicks adds
    // to any text already there.
    static void fill(ResetPasswordContForm* form, const QString& code, const QString& password,
                     const QString& repeated) {
        QTest::keyClicks(form->codeField()->input(), code);
        QTest::keyClicks(form->newPasswordField()->lineEdit(), password);
        QTest::keyClicks(form->repeatedPasswordField()->lineEdit(), repeated);
    }

private slots:
    // emplace() replaces any previous fixture. The router's sign-in state never reports loading,
    // and reports signed in as m_signedIn currently says.
    void init() {
        m_service = &m_fixture.emplace().service;
        m_signedIn = false;
        m_router = std::make_unique<AppRouter>([this] { return SignInState{false, m_signedIn}; });
        m_window = std::make_unique<QWidget>();
        // A fixed 1000 x 800 size keeps the screenshots and click positions the same on every run.
        m_window->resize(1000, 800);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The window goes first, and with it the pages that were built against the router and the
    // service; only then are those two reset.
    void cleanup() {
        m_window.reset();
        settle(20);
        m_router.reset();
        m_fixture.reset();
    }

    // Each row names one of five validators, an input (absent or text) and the message it must
    // return, where absent means accepted.
    void validatorsAtTheirBoundaries_data() {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<std::optional<QString>>("message");
        const auto none = std::optional<QString>();
        const auto text = [](const char* s) {
            return std::optional<QString>(QString::fromUtf8(s));
        };
        QTest::newRow("email absent") << "email" << none << text("Email cannot be empty");
        // Email and verification code must be longer than 3 characters: 3 is refused and 4 is
        // accepted.
        QTest::newRow("email of 3")
            << "email" << text("a@b") << text("Email needs to be longer than 3 characters");
        QTest::newRow("email of 4") << "email" << text("a@bc") << none;
        QTest::newRow("verification code empty")
            << "verification" << text("") << text("Verification code cannot be empty");
        QTest::newRow("verification code of 3")
            << "verification" << text("123")
            << text("Verification code needs to be longer than 3 characters");
        QTest::newRow("verification code of 4") << "verification" << text("1234") << none;
        QTest::newRow("reset code empty") << "reset" << text("") << text("Code cannot be empty");
        // A reset code only has to be non-empty; one character is accepted.
        QTest::newRow("reset code of 1") << "reset" << text("1") << none;
        QTest::newRow("new password empty")
            << "new" << text("") << text("Password cannot be empty");
        // Without a special character, that message comes first even though digits are present.
        QTest::newRow("letters and digits only")
            << "new" << text("abcd1234")
            << text("Password must contain at least one special character");
        QTest::newRow("backslash, bar and blank are not special")
            << "new" << text("ab\\| 12")
            << text("Password must contain at least one special character");
        QTest::newRow("special but no digit")
            << "new" << text("abc!def") << text("Password must contain at least one number");
        // There is no length rule for a new password: two characters, one special and one digit,
        // are accepted.
        QTest::newRow("short but special and digit") << "new" << text("!1") << none;
        QTest::newRow("confirmation absent")
            << "confirmation" << none << text("Password confirmation cannot be empty");
        // The confirmation only has to be present; a single blank is accepted.
        QTest::newRow("confirmation of a blank") << "confirmation" << text(" ") << none;
    }
    void validatorsAtTheirBoundaries() {
        QFETCH(QString, validator);
        QFETCH(std::optional<QString>, input);
        QFETCH(std::optional<QString>, message);
        using namespace account_validators;
        // Picks one of the five validators. Each takes an optional string and returns an optional
        // message.
        const auto check = validator == "email"          ? validateEmail
                           : validator == "verification" ? validateVerificationCode
                           : validator == "reset"        ? validateResetCode
                           : validator == "new"          ? validateNewPassword
                                                         : validatePasswordConfirmation;
        QCOMPARE(check(input), message);
    }

    // Each of the 30 characters is appended to abc1, which already has a digit, so an absent
    // message means that character counts as special.
    void everyOneOfTheThirtySpecialCharactersCounts() {
        const QString special = QStringLiteral("^$*.[]{}()?-\"!@#%&/,><:;_~`+='");
        QCOMPARE(special.size(), 30);
        for (const QChar c : special)
            QVERIFY2(!account_validators::validateNewPassword(QStringLiteral("abc1") + c),
                     qPrintable(QString(c)));
    }

    // The busy layer shows from the press, through the whole one-second wait, before the form is
    // even checked; it goes whatever the outcome.
    void verificationIsBusyForTheWholeWait_data() {
        // Each row gives the email to type and the field error expected after the wait.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("fieldError"); // empty: the form is accepted and sent
        QTest::newRow("rejected form") << "abc"
                                       << "Email needs to be longer than 3 characters";
        QTest::newRow("accepted form, refused code") << "ann+x@firm.example"
                                                     << "";
    }
    void verificationIsBusyForTheWholeWait() {
        QFETCH(QString, email);
        QFETCH(QString, fieldError);
        // A refused code. The dialog must still show the page's own text, not the service's Wrong
        // code.
        m_service->on("POST", kVerifyPath, serviceMessage(400, "Wrong code"));
        WaitGate gate;
        m_router->go(QStringLiteral("/login/verify"));
        // The page is built directly with the gate's delay, so the test controls when the wait
        // ends.
        auto* page = show(new VerifyAccountPage(*m_router, gate.delay()));
        QTest::keyClicks(page->emailField()->lineEdit(), email);
        QTest::keyClicks(page->codeField()->lineEdit(), "4321");
        QVERIFY(!page->busyLayer()->isVisible());
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);

        // Right after the press, the layer shows at alpha 30. Exactly one wait of kBusyMinimum has
        // begun, no field error is shown yet and nothing has been sent, so the form is checked
        // only after the wait.
        QVERIFY(page->busyLayer()->isVisible());
        QCOMPARE(page->busyLayer()->alpha(), 30);
        QCOMPARE(gate.waits, QList<qint64>{VerifyAccountPage::kBusyMinimum.count()});
        QCOMPARE(page->emailField()->errorText(), std::nullopt);
        QVERIFY(m_service->requests().isEmpty());
        screenshot(m_window.get(), QStringLiteral("verify_account_busy"));

        emit gate.released();
        // An accepted form is sent once the wait ends and fails with the generic dialog. A
        // rejected one only sets the field error and sends nothing.
        if (fieldError.isEmpty()) {
            QTRY_COMPARE(
                onlyDialog(),
                std::pair(QStringLiteral("Verification Failed"),
                          QStringLiteral("Please try again or contact your administrator")));
            const auto fields = m_service->requestsTo(kVerifyPath).first().formFields();
            QCOMPARE(fields.value("email"), email);
            QCOMPARE(fields.value("code"), QStringLiteral("4321"));
        } else {
            QTRY_COMPARE(page->emailField()->errorText(), std::optional<QString>(fieldError));
            QVERIFY(dialogs().isEmpty());
            QVERIFY(m_service->requests().isEmpty());
        }
        // The busy layer is gone in both cases, and the page stays at /login/verify.
        QVERIFY(!page->busyLayer()->isVisible());
        QCOMPARE(m_router->location(), QStringLiteral("/login/verify"));
    }

    // The delay returns at once, so the request follows the press without a wait.
    void aVerifiedAccountGoesBackToSignIn() {
        m_service->on("POST", kVerifyPath, serviceMessage(200, "Verified"));
        m_router->go(QStringLiteral("/login/verify"));
        auto* page = show(new VerifyAccountPage(
            *m_router, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }));
        screenshot(m_window.get(), QStringLiteral("verify_account"));
        QTest::keyClicks(page->emailField()->lineEdit(), " Ann@Firm.example");
        QTest::keyClicks(page->codeField()->lineEdit(), "98765");
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(
            onlyDialog(),
            std::pair(
                QStringLiteral("Verification Successful"),
                QStringLiteral(
                    "Success! Your login credentials should be in your mailbox momentarily.")));
        QVERIFY(!page->isBusy());
        // The verification page sends the email exactly as typed, leading blank and capitals
        // included.
        QCOMPARE(m_service->requests().first().formFields().value("email"),
                 QStringLiteral(" Ann@Firm.example")); // exactly as typed
        // The route changes only when the dialog is closed, then to /login.
        QCOMPARE(m_router->location(), QStringLiteral("/login/verify"));
        closeDialog();
        QTRY_COMPARE(m_router->location(), QStringLiteral("/login"));
    }

    // An address with a plus sign goes from the start page through the continue route into the
    // finish request unchanged, signed out and in the settings alike.
    void aPlusAddressTravelsUnchanged_data() {
        // Each row gives the reset flow in or out of the app, the continue location the start page
        // leads to, and where the finish leads.
        QTest::addColumn<bool>("inApp");
        QTest::addColumn<QString>("continueLocation");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("signed out")
            << false << "/login/forgot/continue?email=lead%2Bdemo%40northwind.example"
            << "/login";
        QTest::newRow("in the settings")
            << true << "/settings/reset-password/continue/lead%2Bdemo%40northwind.example"
            << "/chat";
    }
    void aPlusAddressTravelsUnchanged() {
        QFETCH(bool, inApp);
        QFETCH(QString, continueLocation);
        QFETCH(QString, afterwards);
        const QString address = QStringLiteral("lead+demo@northwind.example");
        m_service->on("POST", kStartPath, serviceMessage(200, "Code sent"));
        m_service->on("POST", kFinishPath, serviceMessage(200, "Password changed"));
        // Both start pages must be reached through the router's own page table.
        QWidget* start = open(inApp ? "/settings/reset-password" : "/login/forgot");
        auto* form = start->findChild<ResetPasswordStartForm*>();
        screenshot(m_window.get(), inApp ? "password_change_start" : "reset_password_start");
        // Blanks around the address are trimmed before it is sent.
        QTest::keyClicks(form->emailField()->lineEdit(), QStringLiteral(" ") + address + " ");
        QTest::mouseClick(form->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(onlyDialog(),
                     std::pair(QStringLiteral("Password Reset Sent"), QStringLiteral("Code sent")));
        QCOMPARE(m_service->requestsTo(kStartPath).first().formFields().value("email"), address);
        if (inApp) {
            // Closed by a click beside it: the way on is the same.
            OverlayLayer* layer = OverlayHost::of(m_window.get())->topLayer();
            QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(dialogs().isEmpty());
        } else {
            closeDialog();
        }
        // The address reaches the continue location percent-encoded, with %2B for the plus and %40
        // for the at sign.
        QTRY_COMPARE(m_router->location(), continueLocation);

        QWidget* cont = open(continueLocation);
        auto* contForm = cont->findChild<ResetPasswordContForm*>();
        // Both continue pages decode the address back to the exact text, plus sign included.
        QCOMPARE(inApp ? qobject_cast<ResetPasswordContInternal*>(cont)->email()
                       : qobject_cast<ResetPasswordCont*>(cont)->email(),
                 address);
        screenshot(m_window.get(), inApp ? "password_change_continue" : "reset_password_continue");
        // Blanks at the ends make no difference, and are not sent.
        fill(contForm, "123456", " Secret#1 ", "Secret#1");
        QTest::mouseClick(contForm->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(onlyDialog(), std::pair(QStringLiteral("Password Reset Successfully"),
                                             QStringLiteral("Password changed")));
        const auto fields = m_service->requestsTo(kFinishPath).first().formFields();
        // The email, code and trimmed password all reach the finish request.
        QCOMPARE(fields.value("email"), address);
        QCOMPARE(fields.value("code"), QStringLiteral("123456"));
        QCOMPARE(fields.value("password"), QStringLiteral("Secret#1"));
        // The dialog stays open over the page the user is sent to at once.
        QCOMPARE(m_router->location(), afterwards);
    }

    // Without an email query, the page holds an empty address and still sends the email field,
    // empty.
    void theContinuePageWithoutAnAddressSendsAnEmptyOne() {
        m_service->on("POST", kFinishPath, serviceMessage(200, "Done"));
        auto* page = open<ResetPasswordCont>("/login/forgot/continue");
        QCOMPARE(page->email(), QString());
        fill(page->form(), "1", "Secret#1", "Secret#1");
        QTest::mouseClick(page->form()->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(m_service->requestsTo(kFinishPath).size(), 1);
        QVERIFY(m_service->requestsTo(kFinishPath).first().formFields().contains("email"));
        QCOMPARE(m_service->requestsTo(kFinishPath).first().formFields().value("email"), QString());
    }

    // Each row gives a page, the request its form sends, the status the service answers with, and
    // the failure message the page's dialog must show.
    void failuresShowTheScreensOwnTexts_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: no dialog
        QTest::newRow("reset start")
            << "/login/forgot" << kStartPath << 404
            << "Password reset failed. Please try again or contact you administrator";
        // A 200 answer without server_message also counts as a failure on the signed-out start
        // page.
        QTest::newRow("reset start, no message in the answer")
            << "/login/forgot" << kStartPath << 200
            << "Password reset failed. Please try again or contact you administrator";
        // Only the settings start page has its own text for 404.
        QTest::newRow("in-app start, unknown address")
            << "/settings/reset-password" << kStartPath << 404
            << "Email not found, please check your email and try again.";
        QTest::newRow("in-app start, other failure")
            << "/settings/reset-password" << kStartPath << 500
            << "Password reset failed. Please try again or contact you administrator";
        // Not a request failure: the busy state ends, nothing is said.
        QTest::newRow("in-app start, no message in the answer")
            << "/settings/reset-password" << kStartPath << 200 << "";
        QTest::newRow("reset continue")
            << "/login/forgot/continue?email=a%40b.example" << kFinishPath << 400
            << "Password reset unsuccessful. Please try again or contact your administrator.";
        QTest::newRow("in-app continue")
            << "/settings/reset-password/continue/a%40b.example" << kFinishPath << 400
            << "Password reset unsuccessful. Please try again or contact your administrator.";
    }
    void failuresShowTheScreensOwnTexts() {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);
        // A 200 status gets a body without server_message; every other status gets one.
        m_service->on("POST", path,
                      ScriptedResponse::json(
                          status, status == 200 ? QByteArray(R"({"detail":"ok"})")
                                                : QByteArray(R"({"server_message":"x"})")));
        QWidget* page = open(location);
        // A start form needs only an email; otherwise the page holds a continue form.
        if (auto* start = page->findChild<ResetPasswordStartForm*>()) {
            QTest::keyClicks(start->emailField()->lineEdit(), "a@b.example");
            QTest::mouseClick(start->continueButton(), Qt::LeftButton);
        } else {
            auto* form = page->findChild<ResetPasswordContForm*>();
            fill(form, "1", "Secret#1", "Secret#1");
            QTest::mouseClick(form->continueButton(), Qt::LeftButton);
        }
        auto* inAppStart = qobject_cast<ResetPasswordStartInternal*>(page);
        // Only the settings start page is checked for its busy state while the request runs.
        if (inAppStart)
            QVERIFY(inAppStart->isBusy());
        QTRY_COMPARE(m_service->requestsTo(path).size(), 1);
        if (message.isEmpty()) {
            // Only the settings start page has an empty message in the rows, so inAppStart is set
            // here.
            QTRY_VERIFY(!inAppStart->isBusy());
            QVERIFY(dialogs().isEmpty());
        } else {
            QTRY_COMPARE(onlyDialog(), std::pair(QStringLiteral("Password Reset Failed"), message));
            QVERIFY(!inAppStart || !inAppStart->isBusy());
        }
        // No failure changes the route.
        QCOMPARE(m_router->location(), location);
    }

    // Mismatched passwords show a dialog at once, with no wait for a request.
    void passwordsThatDifferAreNotSent() {
        auto* page = open<ResetPasswordContInternal>("/settings/reset-password/continue/a%40b.c");
        fill(page->form(), "12", "Secret#1", "Secret#2");
        QTest::mouseClick(page->form()->continueButton(), Qt::LeftButton);
        QCOMPARE(onlyDialog(), std::pair(QStringLiteral("Passwords did not match!"),
                                         QStringLiteral("Please confirm the passwords match and "
                                                        "try again.")));
        // Gives any request a chance to be sent before checking that there was none.
        settle();
        QVERIFY(m_service->requests().isEmpty());
    }

    // A second press while the first request runs sends nothing, on every submitting screen.
    void aSecondPressSendsNothing_data() {
        // Each row gives a submitting page and the service path its press sends to.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::newRow("verification") << "/login/verify" << kVerifyPath;
        QTest::newRow("reset start") << "/login/forgot" << kStartPath;
        QTest::newRow("reset continue") << "/login/forgot/continue?email=a%40b.c" << kFinishPath;
        QTest::newRow("in-app start") << "/settings/reset-password" << kStartPath;
        QTest::newRow("in-app continue")
            << "/settings/reset-password/continue/a%40b.c" << kFinishPath;
    }
    void aSecondPressSendsNothing() {
        QFETCH(QString, location);
        QFETCH(QString, path);
        // The 150 ms delay keeps the first request running while the second press happens.
        m_service->on("POST", path, serviceMessage(400, "No", 150));
        QWidget* page = nullptr;
        // The verification page has no route in the table used here, so it is built directly with
        // a delay that returns at once.
        if (location == "/login/verify") {
            m_router->go(location);
            page = show(new VerifyAccountPage(
                *m_router, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }));
        } else {
            page = open(location);
        }
        RoundButtonWidget* button = nullptr;
        if (auto* verify = qobject_cast<VerifyAccountPage*>(page)) {
            QTest::keyClicks(verify->emailField()->lineEdit(), "a@b.c");
            QTest::keyClicks(verify->codeField()->lineEdit(), "1234");
            button = verify->continueButton();
        } else if (auto* start = page->findChild<ResetPasswordStartForm*>()) {
            QTest::keyClicks(start->emailField()->lineEdit(), "a@b.c");
            button = start->continueButton();
        } else {
            auto* form = page->findChild<ResetPasswordContForm*>();
            fill(form, "1", "Secret#1", "Secret#1");
            button = form->continueButton();
        }
        // Two clicks in a row. The second comes while the first request is still unanswered.
        button->click();
        button->click();
        // Waits for the refusal dialog, then checks that only one request went out.
        QTRY_COMPARE(dialogs().size(), 1);
        QCOMPARE(m_service->requestsTo(path).size(), 1);
        closeDialog();
        // Once the first has ended, a press sends again.
        button->click();
        QTRY_COMPARE(m_service->requestsTo(path).size(), 2);
    }

    void codesAndPasswordsGoWithTheirPage() {
        auto* page = open<ResetPasswordContInternal>("/settings/reset-password/continue/a%40b.c");
        fill(page->form(), "123456", "Secret#1", "Secret#1");
        // QPointers show that the fields still exist when they are read after the page is left.
        QPointer<QLineEdit> code = page->form()->codeField()->input();
        QPointer<QLineEdit> password = page->form()->newPasswordField()->lineEdit();
        // Hiding the whole window (to the tray) keeps them.
        m_window->hide();
        QCOMPARE(password->text(), QStringLiteral("Secret#1"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Leaving the page empties them at once, before the page is deleted.
        open("/settings/reset-password");
        // show() only scheduled the old page's deletion, so its fields are still alive and can be
        // checked for emptiness.
        QVERIFY(code && password);
        QCOMPARE(code->text(), QString());
        QCOMPARE(password->text(), QString());
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestAccountPages)
#include "test_account_pages.moc"
