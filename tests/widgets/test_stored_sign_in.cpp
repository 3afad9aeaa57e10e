/*
 * Builds the whole program in Run, a FallbackSecureStore over a FakeSecureStore keyring and
 * temporary preferences, plus sign-in, chat and the root window, and drives it as a user would.
 * Each data row signs in with Remember me, asks a question, maybe logs out, stops the run, then
 * starts a new Run on the same keyring and preferences. The keyring's locked flag and failingReads
 * set make it refuse at the point the row names. Stderr is captured to count warning lines and to
 * check that the token never appears. The helpers assume start() came first and that stop()
 * precedes the next start().
 */
#include "app/ask_wembra_ai.h"
#include "components/custom_popup_dialog.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/icon_button_widget.h"
#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/switch_button_widget.h"
#include "components/text_hover_button.h"
#include "core/fallback_secure_store.h"
#include "core/task_utils.h"
#include "features/auth/login_page.h"
#include "features/chat/page/ask_wembra_ai_tab.h"
#include "features/chat/page/streaming_bubble_sync.h"
#include "features/chat/page/styled_text_input.h"
#include "features/settings/list_item_navigation_widget.h"
#include "features/settings/settings_page.h"
#include "local_service/demo_accounts.h"
#include "shell/popups/sign_out_notice.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "shell/window/app_window.h"
#include "shell/window/nav_page_shell_authed_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/chat_fixture.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"
#include "support/temp_preferences.h"
#include "theme/dark_theme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace chat_events;

namespace {

// init() answers this route with 200 and an empty JSON object.
const QString kFinish = QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/");
// Requests here are counted to tell whether the next start used the kept token.
const QString kProfile = QStringLiteral("/api/v1/app/user/profile/");

// One run of the program, as main.cpp puts it together, on the keyring it is given: the
// program's store over it, the sign-in state, the conversation, and the window.
struct Run {
    // Members initialise in declaration order, and each later one takes earlier ones (auth takes
    // store and scheduler, chat takes auth, root takes auth), so this order must stay.
    FallbackSecureStore store;
    NotificationScheduler scheduler;
    AuthProvider auth;
    ChatProvider chat;
    AskWembraAI root;

    Run(FakeSecureStore& keyring, const TempPreferences& preferences, const FakeClock& clock,
        const FakeChatSocket& socket)
        : store(keyring, preferences.opener())
        , auth({store, clock, scheduler})
        , chat({store, auth, scheduler, socket.url(),
                [](QWidget* screen, const QString& message, const QString& title) {
                    // The popup hook hands the dialog's show to startDetached, labelled "Popup",
                    // instead of awaiting it here.
                    startDetached(CustomPopupDialog::show(screen, message, title), "Popup");
                }})
        , root(auth) {
        // The router gets the chat provider before the window shows.
        root.router().setChatProvider(&chat);
        root.window().showCentred();
    }

    AppWindow& window() { return root.window(); }
    QString location() { return root.router().location(); }
    // qobject_cast yields nullptr when the current page is not a Page.
    template <typename Page> Page* page() {
        return qobject_cast<Page*>(window().routerView()->page());
    }
    // The notices open on the window: their titles, oldest first.
    QStringList popups() {
        // Only layers holding a CustomPopupDialog count; other overlay content is skipped.
        QStringList titles;
        for (OverlayLayer* layer : window().overlayHost()->layers())
            if (auto* dialog = qobject_cast<CustomPopupDialog*>(layer->content()))
                titles.append(dialog->title());
        return titles;
    }
    void closePopups() {
        for (OverlayLayer* layer : window().overlayHost()->layers())
            if (auto* dialog = qobject_cast<CustomPopupDialog*>(layer->content()))
                QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    }
};

} // namespace

// The program on a keyring that refuses on demand, as a user meets it: sign in with "Remember
// me", ask a question on the chat page, choose Logout in the settings, start again.
class TestStoredSignIn : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_rest;
    // Held by pointer or optional so init() can rebuild each one per row and cleanup() can tear
    // them down in a set order.
    std::unique_ptr<FakeChatSocket> m_socket;
    std::unique_ptr<FakeClock> m_clock;
    std::optional<TempPreferences> m_preferences;
    // A plain member that outlives each Run, so the second start sees what the first left behind.
    FakeSecureStore m_keyring;
    std::unique_ptr<Run> m_run;

    // Tests act only once the window is exposed and sign-in has stopped loading.
    void start() {
        m_run = std::make_unique<Run>(m_keyring, *m_preferences, *m_clock, *m_socket);
        QVERIFY(QTest::qWaitForWindowExposed(&m_run->window()));
        QTRY_VERIFY(!m_run->auth.isLoading());
    }
    void stop() {
        m_run.reset();
        settle(); // lets what the run left running end
    }

    void signIn() {
        QTRY_COMPARE(m_run->location(), QStringLiteral("/login"));
        LoginPage* login = m_run->page<LoginPage>();
        QVERIFY(login);
        // The last demo account is used, and it must be user type 30.
        const DemoAccount& client = demoAccounts().last();
        QCOMPARE(client.userType, 30);
        QTest::keyClicks(login->usernameField()->lineEdit(), client.username);
        QTest::keyClicks(login->passwordField()->lineEdit(), client.password);
        // Remember me is switched on, so the first run writes remember_me and the token to the
        // keyring.
        QTest::mouseClick(login->rememberMeSwitch(), Qt::LeftButton);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        QTRY_COMPARE(m_run->location(), QStringLiteral("/chat"));
        QTRY_VERIFY(!m_run->auth.isLoading());
    }

    void ask(const QString& question) {
        auto* tab = m_run->window().findChild<AskWembraAITab*>();
        QVERIFY(tab && tab->isVisible());
        QTest::keyClicks(tab->input()->field(), question);
        QTest::keyClick(tab->input()->field(), Qt::Key_Return);
    }

    void logout() {
        auto* shell = m_run->window().findChild<NavPageShellAuthedWidget*>();
        QVERIFY(shell);
        QTest::mouseClick(shell->settingsToggle(), Qt::LeftButton);
        QTRY_COMPARE(m_run->location(), QStringLiteral("/settings"));
        auto* settings = m_run->page<SettingsPage>();
        QVERIFY(settings);
        QTest::mouseClick(settings->row(QStringLiteral("Logout"))->arrowButton(), Qt::LeftButton);
        QTRY_COMPARE(m_run->location(), QStringLiteral("/login"));
        QTRY_VERIFY(!m_run->auth.isLoading());
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_rest.emplace();
        m_socket = std::make_unique<FakeChatSocket>();
        // The fake clock starts at the current UTC time.
        m_clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        m_preferences.emplace();
        addDemoAccountRoutes(m_rest->service, *m_clock);
        m_rest->service.on("POST", kFinish, ScriptedResponse::json(200, "{}"));
        // Seen in an earlier run: no welcome covers the pages.
        m_keyring = FakeSecureStore();
        // The keyring is replaced for each row, then marked as having seen the welcome.
        m_keyring.entries.insert(QStringLiteral("welcome_seen"), QStringLiteral("true"));
    }
    void cleanup() {
        // The run goes first, since it holds references into the preferences, socket and service.
        stop();
        m_preferences.reset();
        m_socket.reset();
        m_rest.reset();
    }

    // When the keyring refuses: "question", the token's read fails outright; "mid-run", the
    // keyring locks after the sign-in, before the question; "sign-out", just before Logout.
    // What the user sees in the run, and where the next start ends, with or without the
    // keyring unlocked by then.
    void aRunOnARefusingKeyring_data() {
        // Example: "refused at the sign-out and the next start" locks the keyring for Logout and
        // again at restart, so the token stays in the keyring yet the start still ends on /login.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("signsOut");
        QTest::addColumn<bool>("lockedAtNextStart");
        QTest::addColumn<bool>("asked");   // the question is on the conversation
        QTest::addColumn<bool>("told");    // the sign-out's notice shows
        QTest::addColumn<int>("warnings"); // lines on stderr in the run
        QTest::addColumn<QString>("nextStart");
        QTest::addColumn<bool>("tokenKept"); // in the keyring after the next start
        QTest::newRow("normal, signed out")
            << "" << true << false << true << false << 0 << "/login" << false;
        QTest::newRow("normal, remembered")
            << "" << false << false << true << false << 0 << "/chat" << true;
        QTest::newRow("the question's read fails")
            << "question" << true << false << false << false << 0 << "/login" << false;
        QTest::newRow("refused mid-run")
            << "mid-run" << true << false << true << true << 1 << "/login" << false;
        QTest::newRow("refused at the sign-out")
            << "sign-out" << true << false << true << true << 1 << "/login" << false;
        QTest::newRow("refused at the sign-out and the next start")
            << "sign-out" << true << true << true << true << 1 << "/login" << true;
    }
    void aRunOnARefusingKeyring() {
        QFETCH(QString, refused);
        QFETCH(bool, signsOut);
        QFETCH(bool, lockedAtNextStart);
        QFETCH(bool, asked);
        QFETCH(bool, told);
        QFETCH(int, warnings);
        QFETCH(QString, nextStart);
        QFETCH(bool, tokenKept);

        StderrCapture capture;
        start();
        signIn();
        const QString token = m_keyring.entries.value(QStringLiteral("jwt_token"));
        QVERIFY(!token.isEmpty());
        QCOMPARE(m_keyring.entries.value(QStringLiteral("remember_me")), QStringLiteral("true"));

        // Only the mid-run row locks before the question; the sign-out rows lock later.
        m_keyring.locked = refused == QLatin1String("mid-run");
        if (refused == QLatin1String("question"))
            m_keyring.failingReads = {QStringLiteral("jwt_token")};
        // Stream start, one "Ok" delta and done give the conversation an answer, so a sent
        // question makes two messages.
        m_socket->enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("a")));
        const QString question = QStringLiteral("How are sales?");
        ask(question);
        auto* box = m_run->window().findChild<AskWembraAITab*>()->input();
        if (asked) {
            QTRY_COMPARE(m_run->chat.messages().size(), 2);
            QCOMPARE(m_run->chat.messages().constFirst().text, question);
            QCOMPARE(box->text(), QString());
            QVERIFY(m_run->popups().isEmpty());
        } else {
            // When the token's read fails, the send fails with a popup and the question stays in
            // the box.
            QTRY_COMPARE(m_run->popups(), QStringList(StreamingBubbleSync::kSendFailedTitle));
            QCOMPARE(box->text(), question);
            QVERIFY(m_run->chat.messages().isEmpty());
            m_run->closePopups();
            QTRY_VERIFY(m_run->popups().isEmpty());
        }
        // Cleared so that later reads in this run succeed.
        m_keyring.failingReads.clear();

        if (signsOut) {
            // A lock set mid-run stays on; the sign-out rows lock the keyring now.
            m_keyring.locked = m_keyring.locked || refused == QLatin1String("sign-out");
            logout();
            QVERIFY(!m_run->auth.jwtToken());
            QCOMPARE(m_run->popups(), told ? QStringList(sign_out_notice::kTitle) : QStringList());
            // Gone from the run, whatever the keyring still holds.
            QCOMPARE(awaitTask(m_run->store.read(QStringLiteral("jwt_token"))), std::nullopt);
        }
        // Counts only lines containing "warning:".
        QCOMPARE(capture.lines().filter("warning:").size(), warnings);
        QVERIFY(!capture.lines().join('\n').contains(token));
        stop();

        m_keyring.locked = lockedAtNextStart;
        // Profile loads before the restart; more afterwards mean the kept token was used.
        const int profileLoads = int(m_rest->service.requestsTo(kProfile).size());
        start();
        QTRY_COMPARE(m_run->location(), nextStart);
        // The kept token is used only when it was meant to be.
        QCOMPARE(int(m_rest->service.requestsTo(kProfile).size()) > profileLoads,
                 nextStart == QLatin1String("/chat"));
        QCOMPARE(m_keyring.entries.contains(QStringLiteral("jwt_token")), tokenKept);
        // The preferences hold the pending-removals key exactly when the keyring was locked at
        // this start.
        QCOMPARE(m_preferences->open()->contains(FallbackSecureStore::kPendingRemovalsKey),
                 lockedAtNextStart);
        QVERIFY(m_run->popups().isEmpty());
    }
};

QTEST_MAIN(TestStoredSignIn)
#include "test_stored_sign_in.moc"
