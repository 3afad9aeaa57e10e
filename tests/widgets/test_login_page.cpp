/*
 * Drives the sign-in page through the full app window, router and sign-in state, against a fake
 * service, a fake secure store and a fake clock. init() rebuilds the service, its API settings,
 * the store and the clock for each test, and registers the demo-account routes. start() then
 * builds the AuthProvider over the fake store or a fallback over it, builds the app root on that
 * provider, shows the window and waits for the router to land on /login. signIn() types into the
 * page's fields and clicks the button, and dialogs() gathers the notices on the overlay host.
 * cleanup() tears down in a fixed order, the root first; two tests use the validators or a bare
 * LoginPage without start().
 */
#include "app/ask_wembra_ai.h"
#include "components/busy_layer_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/side_titled_widget.h"
#include "components/switch_button_widget.h"
#include "components/text_hover_button.h"
#include "components/text_link_widget.h"
#include "core/fallback_secure_store.h"
#include "features/auth/login_page.h"
#include "features/auth/login_validators.h"
#include "local_service/demo_accounts.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "shell/window/app_window.h"
#include "shell/window/nav_page_shell_decoration.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_service.h"
#include "support/screenshot.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"
#include "support/temp_preferences.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets QTest data columns and QFETCH carry std::optional<QString>, which the validator table uses
// for both the input and the expected message.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The sign-in endpoint; counting the fake service's requests to it tells whether the form was
// actually submitted.
const QString kLoginPath = QStringLiteral("/api/v1/sso/get-jwt/");
// Every failed sign-in shows this same text, whatever the cause: rejected credentials, a server
// error, no connection, or a store that cannot keep the token.
const QString kFailureMessage =
    QStringLiteral("Please check your username and password, then try again.");

} // namespace

// The sign-in page driven through the real window, router and sign-in state against the fake
// service.
class TestLoginPage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // Optional so that it can be reset and emplaced again with an unreachable base URL before
    // start(), as the no-connection row does.
    std::optional<ScopedApiSettings> m_settings;
    // Tests read its entries and set failingWrites, refusesWrites and delayMs on it to make it
    // misbehave.
    std::unique_ptr<FakeSecureStore> m_store;
    // Supplies the opener that the fallback store is built with.
    TempPreferences m_preferences;
    std::unique_ptr<FallbackSecureStore> m_keyringOrMemory; // over m_store, when a test asks
    // Seeded in init() with the current UTC time and shared by the demo routes and the auth
    // provider.
    std::unique_ptr<FakeClock> m_clock;
    // Not rebuilt in init(); it lives as long as the test object, and each AuthProvider is handed
    // it through Services.
    NotificationScheduler m_scheduler;
    // Built in start(); the app root is built on it, so cleanup() resets m_root before this.
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<AskWembraAI> m_root;

    // qobject_cast yields null when the routed page is not a LoginPage, which is why start()
    // checks the result.
    LoginPage* page() const {
        return qobject_cast<LoginPage*>(m_root->window().routerView()->page());
    }

    // Walks the host's layers in order and keeps only those whose content is a CustomPopupDialog;
    // other layer contents are skipped.
    QList<CustomPopupDialog*> dialogs() const {
        QList<CustomPopupDialog*> open;
        // The popups after a sign-in lie on the same host; only the notices count here.
        for (OverlayLayer* layer : m_root->window().overlayHost()->layers()) {
            if (auto* dialog = qobject_cast<CustomPopupDialog*>(layer->content()))
                open.append(dialog);
        }
        return open;
    }

    // Signs in with the fake store, or with the program's fallback over it.
    void start(SecureStore* store = nullptr) {
        // Uses the store passed in when there is one, otherwise the fake store; the clock and
        // scheduler are the same in both cases.
        m_auth = std::make_unique<AuthProvider>(
            AuthProvider::Services{store ? *store : *m_store, *m_clock, m_scheduler});
        m_root = std::make_unique<AskWembraAI>(*m_auth);
        m_root->window().showCentred();
        // The window must be exposed before the route is checked; the router reaches /login on its
        // own after showing, hence QTRY_COMPARE.
        QVERIFY(QTest::qWaitForWindowExposed(&m_root->window()));
        QTRY_COMPARE(m_root->router().location(), QStringLiteral("/login"));
        QVERIFY(page());
    }

    // keyClicks appends to whatever the fields already hold, so this is meant for fields still
    // empty after start().
    void signIn(const QString& username, const QString& password) {
        QTest::keyClicks(page()->usernameField()->lineEdit(), username);
        QTest::keyClicks(page()->passwordField()->lineEdit(), password);
        QTest::mouseClick(page()->signInButton(), Qt::LeftButton);
    }

private slots:
    // Each test gets a fresh service and settings pointing at it, so request counts and scripted
    // routes never carry over.
    void init() {
        m_service = std::make_unique<FakeService>();
        m_settings.emplace(m_service->apiSettings());
        m_store = std::make_unique<FakeSecureStore>();
        m_clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        // Registers the demo accounts' routes, the sign-in endpoint among them, on the fake
        // service, using the clock.
        addDemoAccountRoutes(*m_service, *m_clock);
    }
    void cleanup() {
        // The root goes first, taking the window and page down before the auth provider they were
        // built on.
        m_root.reset();
        settle(); // lets closed dialogs and detached sign-ins finish
        m_auth.reset();
        // Reset only after the auth provider, which may have been built over it.
        m_keyringOrMemory.reset();
        m_settings.reset();
        m_service.reset();
    }

    // Rows sit on each side of the limits: a user name of 3 passes and 2 fails, a password of 7
    // passes and 6 fails; absent and empty give the same message, and seven blanks count as seven
    // characters.
    void validatorsAtTheirBoundaries_data() {
        QTest::addColumn<bool>("password");
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<std::optional<QString>>("message");
        const auto none = std::optional<QString>();
        const auto text = [](const char* s) {
            return std::optional<QString>(s);
        };
        QTest::newRow("user name absent") << false << none << text("Username cannot be empty");
        QTest::newRow("user name empty") << false << text("") << text("Username cannot be empty");
        QTest::newRow("user name of 2")
            << false << text("ab") << text("Username needs to be longer than 3 characters");
        QTest::newRow("user name of 3") << false << text("abc") << none;
        QTest::newRow("password absent") << true << none << text("Password cannot be empty");
        QTest::newRow("password empty") << true << text("") << text("Password cannot be empty");
        QTest::newRow("password of 1")
            << true << text("x") << text("Password needs to be longer than 7 characters");
        QTest::newRow("password of 6")
            << true << text("123456") << text("Password needs to be longer than 7 characters");
        QTest::newRow("password of 7") << true << text("1234567") << none;
        QTest::newRow("password of blanks") << true << text("       ") << none;
    }
    void validatorsAtTheirBoundaries() {
        QFETCH(bool, password);
        QFETCH(std::optional<QString>, input);
        QFETCH(std::optional<QString>, message);
        // Picks the validator by row; nullopt means the input is accepted.
        QCOMPARE(password ? login_validators::password(input) : login_validators::username(input),
                 message);
    }

    // "ab" and "123456" are each one character short of their limit.
    void aRejectedFormSendsNothing() {
        start();
        QTest::keyClicks(page()->usernameField()->lineEdit(), "ab");
        QTest::keyClicks(page()->passwordField()->lineEdit(), "123456");
        // No error shows while typing; the checks run only when the button is clicked.
        QCOMPARE(page()->usernameField()->errorText(), std::nullopt);
        QTest::mouseClick(page()->signInButton(), Qt::LeftButton);
        QCOMPARE(page()->usernameField()->errorText(),
                 std::optional<QString>("Username needs to be longer than 3 characters"));
        QCOMPARE(page()->passwordField()->errorText(),
                 std::optional<QString>("Password needs to be longer than 7 characters"));
        // Lets pending work run, so that a request sent asynchronously would already appear in the
        // count.
        settle();
        QVERIFY(m_service->requestsTo(kLoginPath).isEmpty());
        QVERIFY(dialogs().isEmpty());
    }

    void theUserNameGoesInLowerCaseAndThePasswordAsTyped() {
        start();
        QCOMPARE(page()->usernameField()->lineEdit()->accessibleName(), QStringLiteral("Username"));
        QCOMPARE(page()->passwordField()->lineEdit()->accessibleName(), QStringLiteral("Password"));
        QCOMPARE(page()->rememberMeSwitch()->accessibleName(), QStringLiteral("Remember me"));
        // The mixed-case name and the blanks around the password show what the page does to each
        // before sending.
        signIn("Lead@NorthWind.EXAMPLE", " demo-lead-2026 ");
        // The request goes out asynchronously, so the count is polled.
        QTRY_COMPARE(m_service->requestsTo(kLoginPath).size(), 1);
        const auto fields = m_service->requestsTo(kLoginPath).first().formFields();
        QCOMPARE(fields.value("username"), QStringLiteral("lead@northwind.example"));
        QCOMPARE(fields.value("password"), QStringLiteral(" demo-lead-2026 "));
        // The blanks make it a wrong password for the demo lead.
        QTRY_COMPARE(dialogs().size(), 1);
    }

    // 401 relies on the demo route rejecting a wrong password, 500 is scripted, 0 points the app
    // at a closed port, and 200 uses the real password with the token write made to fail.
    void aFailedSignInShowsLoginFailed_data() {
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::newRow("rejected credentials") << 401;
        QTest::newRow("server error") << 500;
        QTest::newRow("no connection") << 0;
        // The service accepted the password, then the sign-in failed (the store could not keep
        // the token): the user hears of it as of any failed sign-in.
        QTest::newRow("store fails after the password") << 200;
    }
    void aFailedSignInShowsLoginFailed() {
        QFETCH(int, status);
        // Only the 200 row needs the real password; the other rows fail for a different reason.
        const QString password =
            status == 200 ? demoAccounts().first().password : QStringLiteral("not-the-password");
        if (status == 200) {
            m_store->failingWrites = {"jwt_token"};
        } else if (status == 0) {
            ApiSettings unreachable = m_service->apiSettings();
            // Loopback port 1, where the row takes it that nothing listens.
            unreachable.baseUrl = QStringLiteral("http://127.0.0.1:1");
            m_settings.reset();
            m_settings.emplace(unreachable);
        } else if (status != 401) {
            // Replaces the demo route for this row with a scripted JSON reply carrying the row's
            // status.
            m_service->on("POST", kLoginPath,
                          ScriptedResponse::json(status, R"({"server_message":"Broken"})"));
        }
        start();
        signIn("lead@northwind.example", password);
        QTRY_COMPARE(dialogs().size(), 1);
        CustomPopupDialog* dialog = dialogs().first();
        QCOMPARE(dialog->title(), QStringLiteral("Login Failed"));
        QCOMPARE(dialog->message(), kFailureMessage);
        // The notice offers only its close button, no action.
        QVERIFY(!dialog->actionButton());
        // The page stays as it was, with what was typed.
        QCOMPARE(m_root->router().location(), QStringLiteral("/login"));
        QCOMPARE(page()->usernameField()->text(), QStringLiteral("lead@northwind.example"));
        QCOMPARE(page()->passwordField()->text(), password);
        // Neither the provider nor the store ends up holding a token, even in the row where the
        // service accepted the password.
        QVERIFY(!m_auth->jwtToken());
        QVERIFY(!m_store->entries.contains("jwt_token"));

        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(dialogs().isEmpty());
    }

    // The page takes the focus away on submitting; once "Login Failed" closes, the keyboard is
    // back in the user name field, not on a title-bar button (where Space would minimise).
    void typingGoesOnInTheUserNameAfterLoginFailed_data() {
        // The notice can be closed either way; both must hand focus back the same.
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("close button") << false;
        QTest::newRow("escape") << true;
    }
    void typingGoesOnInTheUserNameAfterLoginFailed() {
        QFETCH(bool, byEscape);
        start();
        // The window must be active for QApplication::focusWidget() to report the keyboard focus
        // that the checks below rely on.
        m_root->window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_root->window()));
        signIn("lead@northwind.example", "not-the-password");
        QTRY_COMPARE(dialogs().size(), 1);
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialogs().first()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(dialogs().isEmpty());
        QLineEdit* username = page()->usernameField()->lineEdit();
        QCOMPARE(QApplication::focusWidget(), username);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        // The x lands after the text already typed, so the field kept its contents and the cursor
        // sits at the end.
        QCOMPARE(page()->usernameField()->text(), QStringLiteral("lead@northwind.examplex"));
        // Checks that no keystroke reached a title-bar button and minimised the window.
        QVERIFY(!(m_root->window().windowState() & Qt::WindowMinimized));
    }

    void theRememberMeLabelTogglesItsSwitch() {
        start();
        // The switch sits in a SideTitledWidget row, whose label is the click target tested here.
        auto* row = qobject_cast<SideTitledWidget*>(page()->rememberMeSwitch()->parentWidget());
        QVERIFY(row);
        QCOMPARE(row->label()->text(), QStringLiteral("Remember me"));
        QTest::mouseClick(row->label(), Qt::LeftButton);
        // The page's state and the switch's value must agree after each click.
        QVERIFY(page()->rememberMe());
        QVERIFY(page()->rememberMeSwitch()->value());
        QTest::mouseClick(row->label(), Qt::LeftButton);
        QVERIFY(!page()->rememberMe());
        QVERIFY(!page()->rememberMeSwitch()->value());
        // A press that slides off the label before it is let go changes nothing.
        QTest::mousePress(row->label(), Qt::LeftButton);
        // The release point lies above and left of the label, outside it, so the press never
        // completes a click.
        QTest::mouseRelease(row->label(), Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(!page()->rememberMe());
    }

    // The shell's dimmed background image shows around the card, not the plain window colour.
    void theSignInPageShowsTheShellBackground() {
        start();
        QWidget& window = m_root->window();
        const QImage shown = window.grab().toImage();
        // A standalone decoration at the window's size gives the pixels the background should
        // have.
        NavPageShellDecoration background;
        background.resize(window.size());
        const QImage expected = background.grab().toImage();
        // The plain colour that must not show through at the sample points.
        const QColor plain = darkTheme().colors.inverseSurface;
        screenshot(&window, QStringLiteral("login_page"));
        // Left of the card, below the title bar; and right of it, above the footer.
        for (const QPoint at : {QPoint(30, 120), QPoint(40, 600), QPoint(960, 300)}) {
            QCOMPARE(shown.pixelColor(at), expected.pixelColor(at));
            QVERIFY2(shown.pixelColor(at) != plain, qPrintable(QString::number(at.x())));
        }
    }

    void aGoodSignInEndsOnChatThroughTheSplash_data() {
        QTest::addColumn<bool>("rememberMe");
        QTest::newRow("remember me") << true;
        QTest::newRow("do not remember me") << false;
    }
    void aGoodSignInEndsOnChatThroughTheSplash() {
        QFETCH(bool, rememberMe);
        start();
        // Created after start(), so it records only moves made from /login onwards.
        QSignalSpy moves(&m_root->router(), &AppRouter::locationChanged);
        if (rememberMe)
            QTest::mouseClick(page()->rememberMeSwitch(), Qt::LeftButton);
        QCOMPARE(page()->rememberMe(), rememberMe);
        const DemoAccount& lead = demoAccounts().first();
        // The upper-cased name still signs in because the page lower-cases it before sending.
        signIn(lead.username.toUpper(), lead.password);

        QTRY_COMPARE(m_root->router().location(), QStringLiteral("/chat"));
        QStringList visited;
        for (const auto& move : moves)
            visited.append(move.first().toString());
        // The route passes through the splash exactly once and nothing else comes between.
        QCOMPARE(visited, (QStringList{"/splash", "/chat"}));
        QVERIFY(dialogs().isEmpty());
        QCOMPARE(m_auth->userType(), UserType::lead);
        // The choice is stored as the text "true" or "false" in both cases, never left out.
        QCOMPARE(m_store->entries.value("remember_me"), rememberMe ? "true" : "false");
        QCOMPARE(m_store->entries.value("jwt_token"), *m_auth->jwtToken());
    }

    // A keyring that is there but refuses the token (its prompt cancelled, its collection
    // missing) does not stop the sign-in: the run keeps it in memory and says so once.
    void aRefusingKeyringStillSignsIn() {
        // The fake keyring refuses every write; the fallback over it is what the app is given.
        m_store->refusesWrites = true;
        m_keyringOrMemory = std::make_unique<FallbackSecureStore>(*m_store, m_preferences.opener());
        // Capturing starts before start() so the fallback's notice is caught whenever it is
        // written.
        StderrCapture capture;
        start(m_keyringOrMemory.get());
        QTest::mouseClick(page()->rememberMeSwitch(), Qt::LeftButton);
        const DemoAccount& lead = demoAccounts().first();
        signIn(lead.username, lead.password);
        QTRY_COMPARE(m_root->router().location(), QStringLiteral("/chat"));
        QVERIFY(dialogs().isEmpty());
        QVERIFY(m_auth->jwtToken());
        // The fallback still returns the token, from memory; awaitTask waits for the read to
        // finish.
        QCOMPARE(awaitTask(m_keyringOrMemory->read("jwt_token")), m_auth->jwtToken());
        // Nothing reached the refusing store itself.
        QVERIFY(m_store->entries.isEmpty());
        const QStringList lines = capture.lines();
        // The notice is written exactly once, not at every refused write.
        QCOMPARE(lines.filter("the sign-in is kept for this run only").size(), 1);
        QVERIFY(lines.filter("Signing in failed").isEmpty());
    }

    // The keyboard alone signs in: Enter moves from the user name to the password, then submits.
    void enterMovesOnThenSignsIn() {
        start();
        const DemoAccount& lead = demoAccounts().first();
        QLineEdit* username = page()->usernameField()->lineEdit();
        QLineEdit* password = page()->passwordField()->lineEdit();
        username->setFocus();
        QTest::keyClicks(username, lead.username);
        QTest::keyClick(username, Qt::Key_Return);
        // The first Enter only moves the focus; nothing is sent until the password's Enter.
        QVERIFY(password->hasFocus());
        QVERIFY(m_service->requestsTo(kLoginPath).isEmpty());
        QTest::keyClicks(password, lead.password);
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_COMPARE(m_root->router().location(), QStringLiteral("/chat"));
        // Exactly one request, so the two Enters did not submit twice.
        QCOMPARE(m_service->requestsTo(kLoginPath).size(), 1);
    }

    // Each row names the link to click and the route it should open.
    void theLinksLeadToVerificationAndPasswordReset_data() {
        QTest::addColumn<bool>("forgot");
        QTest::addColumn<QString>("target");
        QTest::newRow("forgot password") << true << "/login/forgot";
        QTest::newRow("verify account") << false << "/login/verify";
    }
    void theLinksLeadToVerificationAndPasswordReset() {
        QFETCH(bool, forgot);
        QFETCH(QString, target);
        start();
        m_root->window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_root->window()));
        // Once the window is active, the user name field starts with the focus.
        QVERIFY(page()->usernameField()->lineEdit()->hasFocus());
        TextLinkWidget* link = forgot ? page()->forgotPasswordLink() : page()->verifyAccountLink();
        QCOMPARE(link->accessibleName(), forgot ? QStringLiteral("Forgot Password?")
                                                : QStringLiteral("Verify your account."));
        QTest::mouseClick(link, Qt::LeftButton);
        // The route changes at once on the click, so no polling is needed.
        QCOMPARE(m_root->router().location(), target);
        // The focus leaves with the sign-in page; it does not move on to the title bar.
        QWidget* focused = QApplication::focusWidget();
        // The focus may be null here; the failure message then shows an empty name.
        QVERIFY2(!qobject_cast<WindowIconButtonWidget*>(focused),
                 qPrintable(focused ? focused->accessibleName() : QString()));
    }

    // Builds the provider, a router and the page directly, without the app window, so only the
    // busy layer's link to the loading flag is tested.
    void theDimLayerFollowsTheLoadingFlag() {
        // The delayed store keeps the provider's restore pending, so it is still loading when the
        // page shows.
        m_store->delayMs = 100; // the restore takes a while
        AuthProvider auth({*m_store, *m_clock, m_scheduler});
        // The router is given a fixed sign-in state rather than one from the provider.
        AppRouter router([] { return SignInState{false, false}; }, &auth);
        LoginPage login(auth, router);
        login.resize(1000, 800);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QVERIFY(auth.isLoading());
        QVERIFY(login.busyLayer()->isVisible());
        // While shown, the layer covers the whole page.
        QCOMPARE(login.busyLayer()->geometry(), login.rect());
        QTRY_VERIFY(!auth.isLoading());
        QVERIFY(!login.busyLayer()->isVisible());
    }
};

// Creates the QApplication and runs each private slot in turn, with init() before and cleanup()
// after each test function and each data row.
QTEST_MAIN(TestLoginPage)
#include "test_login_page.moc"
