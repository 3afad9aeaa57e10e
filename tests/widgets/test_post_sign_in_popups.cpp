/*
 * Qt Test suite for the popups that follow sign-in: a welcome message, a set-up reminder and a
 * greeting card, each run by the wrapper around the signed-in pages. Each test restores a session
 * from scripted profile, lead-details and greeting responses plus a stored token. It then builds a
 * router that must land on /chat and mounts a fresh wrapper in a window. shown() reports which
 * overlay lies on top; the popups are answered by clicks, keys or accessibility actions. The tests
 * check the router location, greeting requests, stored flags and the wrapper's dialogsFinished
 * signal. init builds the fixture and window anew for every test, and cleanup releases them again.
 */
#include "components/icon_button_widget.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_link_widget.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/popups/greeting_popup_widget.h"
#include "shell/popups/logged_in_flow_wrapper.h"
#include "shell/popups/setup_needed_popup.h"
#include "shell/popups/welcome_message_popup.h"
#include "shell/router/app_router.h"
#include "shell/window/nav_page_shell_authed_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/accessible_checks.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/screenshot.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Used both to script the greeting response and to count requests to it; some tests script it
// again with a delay after restoreSignIn.
const QString kGreetingPath = QStringLiteral("/api/v1/app/ask-wembra/greeting/");

// Collects the text of every QLabel under the dialog's body in findChildren order, so the
// comparison checks both the paragraphs and their order.
QStringList bodyLines(AlertDialog* dialog) {
    QStringList lines;
    for (QLabel* label : dialog->body()->findChildren<QLabel*>())
        lines.append(label->text());
    return lines;
}

// A page whose field takes the focus when the page opens.
class FocusingPage : public QWidget {
public:
    // The field is parented to the page, so the page owns it and it lives exactly as long as the
    // page.
    FocusingPage()
        : field(new QLineEdit(this)) {
        field->setAccessibleName(QStringLiteral("Question"));
    }
    QLineEdit* field;

protected:
    // Runs the base handler first, then takes the focus, so tests can check that a popup pulls
    // focus away from the field and hands it back once the popups end.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        field->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

// The popups after sign-in, run by the wrapper of the signed-in pages on a sign-in state
// restored from a fake store against the fake service.
class TestPostSignInPopups : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Points into the fixture created in init; it dangles after cleanup resets the fixture.
    FakeService* m_service = nullptr;
    // Reset to an empty store in init, so entries such as welcome_seen never leak from one data
    // row into the next.
    FakeSecureStore m_store;
    FakeClock m_clock;
    // Passed by reference into the auth provider's services, so it must outlive m_auth, which
    // cleanup releases first.
    NotificationScheduler m_scheduler;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<QWidget> m_window;
    // QPointer clears itself once the wrapper is deleted, which lets enter() tell whether a
    // previous wrapper still exists.
    QPointer<LoggedInFlowWrapper> m_wrapper;

    // Scripts the three endpoints, stores a remember-me flag and a token, then waits for the auth
    // provider to finish restoring. lead picks a profile with user_type 10 and the tenant-lead
    // flag, otherwise user_type 20. initial sets is_initial in the lead details: false yields a
    // body ending in "is_initial":false}. greetingStatus is the greeting's HTTP status; 500 tests
    // a failed greeting.
    void restoreSignIn(bool lead, bool welcomeSeen, bool initial, int greetingStatus) {
        m_service->on("GET", "/api/v1/app/user/profile/",
                      ScriptedResponse::json(200, lead ? R"({"user_type":10,"is_tenant_lead":true})"
                                                       : R"({"user_type":20})"));
        const QByteArray details =
            QByteArray(R"({"company_name":"Firm","contact":{},"address":{},"onboarding_jobs":{},)"
                       R"("tenant":{"uuid":"u-1"},"is_initial":)") +
            (initial ? "true}" : "false}");
        m_service->on("GET", "/api/v1/core/lead/details/", ScriptedResponse::json(200, details));
        m_service->on(
            "GET", kGreetingPath,
            ScriptedResponse::json(greetingStatus, R"({"greeting":"  Good day, Lena!  "})"));
        // The token expires 3600 seconds after the fake clock's now, so it stays valid for the
        // whole test.
        m_store.entries = {{"remember_me", "true"},
                           {"jwt_token", makeJwt({{"exp", m_clock.seconds() + 3600},
                                                  {"iat", m_clock.seconds()}})}};
        // Pre-seeding welcome_seen skips the welcome popup, which lets rows start straight at the
        // reminder or the greeting.
        if (welcomeSeen)
            m_store.entries.insert("welcome_seen", "true");
        m_auth =
            std::make_unique<AuthProvider>(AuthProvider::Services{m_store, m_clock, m_scheduler});
        // Restoring is asynchronous, so the token is read only after loading ends.
        QTRY_VERIFY(!m_auth->isLoading());
        QVERIFY(m_auth->jwtToken());
        m_router = std::make_unique<AppRouter>(
            [] {
                return SignInState{false, true};
            },
            m_auth.get());
        // Every test starts from /chat; the assertions on location later measure only what a
        // popup's answer changed.
        QCOMPARE(m_router->location(), QStringLiteral("/chat"));
    }

    // Enters the signed-in pages anew: a new wrapper, whose popups start after its first frame.
    LoggedInFlowWrapper* enter(QWidget* page = new QWidget) {
        // Hides the old wrapper at once and deletes it later, so a second entry starts with fresh
        // popups while the old one leaves the screen.
        if (m_wrapper) {
            m_wrapper->hide();
            m_wrapper->deleteLater();
        }
        // The default page argument builds a new plain page on each call, so no page is shared
        // between wrappers.
        m_wrapper = new LoggedInFlowWrapper(*m_router, page);
        m_window->layout()->addWidget(m_wrapper);
        m_window->show();
        // qFatal rather than QVERIFY, because QVERIFY returns from a void function and this helper
        // returns a pointer.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the window did not show");
        return m_wrapper;
    }

    // A dismissed layer may still be on the host while it closes; treating it as absent makes
    // "none" mean nothing the user must answer.
    OverlayLayer* topLayer() const {
        OverlayLayer* top = OverlayHost::of(m_window.get())->topLayer();
        return top && !top->isDismissed() ? top : nullptr;
    }
    // "welcome", "setup", "greeting" or "none": what lies on top now.
    QString shown() const {
        OverlayLayer* top = topLayer();
        if (!top)
            return QStringLiteral("none");
        if (qobject_cast<WelcomeMessagePopup*>(top->content()))
            return QStringLiteral("welcome");
        if (qobject_cast<SetupNeededPopup*>(top->content()))
            return QStringLiteral("setup");
        if (qobject_cast<GreetingPopupWidget*>(top->content()))
            return QStringLiteral("greeting");
        return QStringLiteral("other");
    }

private slots:
    void init() {
        // A fresh fixture per test function and data row, with the service pointer taken from it.
        m_service = &m_fixture.emplace().service;
        m_store = FakeSecureStore();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        // The layout is parented to the window, and zero margins let the wrapper fill it so that
        // clicks mapped into window coordinates land where expected.
        new QVBoxLayout(m_window.get());
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
    }
    void cleanup() {
        // The window, and with it the wrapper and its popups, goes first while the router and auth
        // provider still exist; settle runs before those are released in turn.
        m_window.reset();
        settle(20);
        m_router.reset();
        m_auth.reset();
        m_fixture.reset();
    }

    // Which popup a sign-in shows, what the user's answer leads to, and what the next entry
    // into the signed-in pages shows.
    void popupsFollowTheSignInState_data() {
        QTest::addColumn<bool>("lead");
        QTest::addColumn<bool>("welcomeSeen");
        QTest::addColumn<bool>("initial"); // the firm is still being set up
        QTest::addColumn<int>("greetingStatus");
        QTest::addColumn<QString>("popup");  // shown first
        QTest::addColumn<QString>("answer"); // what the user does with it
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("greeting");
        QTest::addColumn<QString>("nextEntry"); // what the next entry shows first

        // Not the lead, so only the close answer applies; back on /chat the greeting follows and
        // comes again on the next entry.
        QTest::newRow("first sign-in, not the lead") << false << false << false << 200 << "welcome"
                                                     << "close"
                                                     << "/chat" << true << "greeting";
        // Guiding leaves for settings with the guide query and no greeting; the firm is still
        // initial, so the next entry shows the reminder.
        QTest::newRow("first sign-in, the lead guided")
            << true << false << true << 200 << "welcome"
            << "guide"
            << "/settings?guide=true" << false << "setup";
        QTest::newRow("first sign-in, the lead to the settings")
            << true << false << true << 200 << "welcome"
            << "settings"
            << "/settings" << false << "setup";
        QTest::newRow("set-up pending, remind me later") << true << true << true << 200 << "setup"
                                                         << "remind"
                                                         << "/chat" << true << "greeting";
        // Dismissing from outside leaves the reminder unanswered, so it returns on the next entry,
        // unlike the remind-later row.
        QTest::newRow("set-up pending, dismissed by a click outside")
            << true << true << true << 200 << "setup"
            << "outside"
            << "/chat" << true << "setup";
        // Going to settings skips the greeting now; the next entry shows it, since the reminder
        // counts as answered.
        QTest::newRow("set-up pending, to the settings") << true << true << true << 200 << "setup"
                                                         << "settings"
                                                         << "/settings" << false << "greeting";
        QTest::newRow("set-up done") << true << true << false << 200 << "greeting"
                                     << ""
                                     << "/chat" << true << "greeting";
        // With status 500 no popup appears at all, dialogsFinished still fires once, and nothing
        // shows on re-entry.
        QTest::newRow("failed greeting") << false << true << false << 500 << "none"
                                         << ""
                                         << "/chat" << false << "none";
    }
    void popupsFollowTheSignInState() {
        QFETCH(bool, lead);
        QFETCH(bool, welcomeSeen);
        QFETCH(bool, initial);
        QFETCH(int, greetingStatus);
        QFETCH(QString, popup);
        QFETCH(QString, answer);
        QFETCH(QString, location);
        QFETCH(bool, greeting);
        QFETCH(QString, nextEntry);
        restoreSignIn(lead, welcomeSeen, initial, greetingStatus);

        LoggedInFlowWrapper* wrapper = enter();
        QSignalSpy finished(wrapper, &LoggedInFlowWrapper::dialogsFinished);
        // Spaces in the data tag become underscores to form the screenshot name, for example
        // popup_set-up_pending,_remind_me_later.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        if (popup == "welcome" || popup == "setup") {
            QTRY_COMPARE(shown(), popup);
            screenshot(m_window.get(), QStringLiteral("popup_") + tag);
        }
        // Runs only when the welcome popup is on top; the set-up branch below then sees whatever
        // follows it.
        if (auto* welcome =
                qobject_cast<WelcomeMessagePopup*>(topLayer() ? topLayer()->content() : nullptr)) {
            QCOMPARE(welcome->title(), QStringLiteral("Welcome to Ask Wembra"));
            QCOMPARE(welcome->closeButton()->toolTip(), QStringLiteral("Close"));
            QStringList lines{"Thank you for choosing Ask Wembra.", "Hello and welcome."};
            // The lead gets two extra paragraphs and a "Guide me" button; others get only the
            // first two lines.
            if (lead)
                lines << "If you're the account holder, please finish setting up your account "
                         "in Settings."
                      << "Use \"Guide me\" below for an interactive walkthrough.";
            QCOMPARE(bodyLines(welcome), lines);
            QCOMPARE(bool(welcome->guideMeButton()), lead);
            // A click beside it does not close it.
            QTest::mouseClick(topLayer(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(shown(), QStringLiteral("welcome"));
            // Any answer other than close or guide means the settings button in this branch.
            if (answer == "close")
                QTest::mouseClick(welcome->closeButton(), Qt::LeftButton);
            else
                QTest::mouseClick(answer == "guide" ? welcome->guideMeButton()
                                                    : welcome->settingsButton(),
                                  Qt::LeftButton);
        }
        // Reached directly for set-up rows; for welcome rows the popup closed above has no
        // reminder after it, so this branch is skipped.
        if (auto* setup =
                qobject_cast<SetupNeededPopup*>(topLayer() ? topLayer()->content() : nullptr)) {
            QCOMPARE(setup->title(), QStringLiteral("Setup missing vital steps"));
            if (answer == "remind")
                QTest::mouseClick(setup->remindLaterButton(), Qt::LeftButton);
            else if (answer == "settings")
                QTest::mouseClick(setup->settingsButton(), Qt::LeftButton);
            else
                QTest::mouseClick(topLayer(), Qt::LeftButton, {}, QPoint(5, 5));
        }

        // Exactly one dialogsFinished per entry, whichever answer ended the popups; the greeting
        // may still be showing at that point.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_router->location(), location);
        QCOMPARE(shown(), greeting ? QStringLiteral("greeting") : QStringLiteral("none"));
        // The greeting is fetched once only when the user stays on /chat; leaving for settings
        // sends no request.
        QCOMPARE(m_service->requestsTo(kGreetingPath).size(), location == "/chat" ? 1 : 0);
        if (popup == "welcome") {
            // Awaited, as the store write may complete after the popup closes.
            QTRY_COMPARE(m_store.entries.value("welcome_seen"), QStringLiteral("true"));
            QVERIFY(m_auth->welcomeSeen());
        }
        if (greeting) {
            auto* card = qobject_cast<GreetingPopupWidget*>(topLayer()->content());
            QCOMPARE(card->greeting(), QStringLiteral("Good day, Lena!"));
            QVERIFY(topLayer()->barrierButton());
            QCOMPARE(topLayer()->barrierButton()->accessibleName(),
                     QStringLiteral("Close greeting"));
            // The card carries a graphics effect while fading in; a null effect means the fade
            // finished.
            QTRY_VERIFY(!card->graphicsEffect()); // faded in
            screenshot(m_window.get(), QStringLiteral("greeting_card"));
            // A click on the card closes it, as one beside it would.
            QTest::mouseClick(card, Qt::LeftButton);
            QTRY_COMPARE(shown(), QStringLiteral("none"));
        }

        // A new wrapper on the same sign-in state, which shows what each answer left for next
        // time.
        QSignalSpy again(enter(), &LoggedInFlowWrapper::dialogsFinished);
        // An unanswered reminder stays open, so dialogsFinished would not fire; the test waits for
        // the popup instead.
        if (nextEntry == "setup")
            QTRY_COMPARE(shown(), QStringLiteral("setup"));
        else
            QTRY_COMPARE(again.size(), 1);
        // For greeting rows the greeting is on top after dialogsFinished, matching the first
        // entry's order.
        QCOMPARE(shown(), nextEntry);
    }

    // Each popup reads as a modal dialog named by its title, with a named barrier where a click
    // beside it dismisses it; the focus goes into it, Escape dismisses it when a click beside
    // it would, and the focus comes back to the page's field once the popups are over.
    void popupsReadAsDialogsAndTakeTheKeyboard_data() {
        QTest::addColumn<bool>("welcomeSeen");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("barrier"); // empty: the barrier does not dismiss
        QTest::newRow("welcome") << false << "welcome"
                                 << "Welcome to Ask Wembra"
                                 << "";
        QTest::newRow("set-up reminder") << true << "setup"
                                         << "Setup missing vital steps"
                                         << "Dismiss";
    }
    void popupsReadAsDialogsAndTakeTheKeyboard() {
        QFETCH(bool, welcomeSeen);
        QFETCH(QString, popup);
        QFETCH(QString, name);
        QFETCH(QString, barrier);
        // A lead in an initial firm, so welcomeSeen alone picks between the welcome popup and the
        // reminder.
        restoreSignIn(true, welcomeSeen, true, 200);
        // The window must be active before entry, or no widget could hold keyboard focus for the
        // checks below.
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // A page that puts the user in its field when it opens, as the chat page does.
        auto* page = new FocusingPage;
        QLineEdit* field = page->field;
        LoggedInFlowWrapper* wrapper = enter(page);
        QSignalSpy finished(wrapper, &LoggedInFlowWrapper::dialogsFinished);
        QTRY_COMPARE(shown(), popup);

        OverlayLayer* layer = topLayer();
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(layer);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), name);
        QCOMPARE(layer->barrierButton() ? layer->barrierButton()->accessibleName() : QString(),
                 barrier);
        QStringList faults;
        // Each accessibility fault found under the layer is collected so a failure lists them all
        // at once.
        for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(layer))
            faults.append(fault.text());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Focus may rest on the layer itself or on any widget inside it.
        QVERIFY(layer == QApplication::focusWidget() ||
                layer->isAncestorOf(QApplication::focusWidget()));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (barrier.isEmpty()) {
            QCOMPARE(shown(), popup); // only its buttons close it
            // The welcome popup's only dismissal is its buttons: one Tab moves focus to the close
            // button and Space presses it.
            auto* welcome = qobject_cast<WelcomeMessagePopup*>(layer->content());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), welcome->closeButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        // The greeting follows; Escape dismisses it as well.
        QTRY_COMPARE(shown(), QStringLiteral("greeting"));
        // The greeting, too, must take the focus when it appears.
        QVERIFY(topLayer()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == topLayer());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(shown(), QStringLiteral("none"));
        // Focus returns to the page's field, and typing there proves keys reach it.
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, "typed");
        QCOMPARE(field->text(), QStringLiteral("typed"));
        // Dismissed by Escape, the reminder stays unanswered.
        QCOMPARE(m_auth->initStateNotified() == true, false);
    }

    // Assistive technology closes the greeting through its barrier, "Close greeting", as a
    // click beside the card would.
    void theGreetingClosesByItsBarriersAction() {
        // Not a lead, welcome seen and no set-up pending, so the greeting is the only popup.
        restoreSignIn(false, true, false, 200);
        QSignalSpy finished(enter(), &LoggedInFlowWrapper::dialogsFinished);
        QTRY_COMPARE(shown(), QStringLiteral("greeting"));
        // Searched by role and name under the window, as assistive technology finds it, not
        // through the layer's accessor.
        QAccessibleInterface* barrier = accessible_checks::findObject(
            m_window.get(), QAccessible::Button, QStringLiteral("Close greeting"));
        QVERIFY(barrier);
        QVERIFY(barrier->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // The press action stands in for the assistive technology's activation.
        barrier->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(shown(), QStringLiteral("none"));
        QTRY_COMPARE(finished.size(), 1);
    }

    // "Remind me later", then a click on the title bar's gear right after: the click is the
    // gear's, whether the greeting that follows has not come yet or has just come (its barrier
    // steps aside for a click beside the card, which goes on to what lies beneath).
    void aClickRightAfterRemindMeLaterReachesTheGear_data() {
        QTest::addColumn<int>("greetingStatus");
        QTest::addColumn<bool>("greetingShown"); // when the gear is clicked
        QTest::newRow("no greeting") << 500 << false;
        QTest::newRow("the greeting on its way") << 200 << false;
        QTest::newRow("the greeting just come") << 200 << true;
    }
    void aClickRightAfterRemindMeLaterReachesTheGear() {
        QFETCH(int, greetingStatus);
        QFETCH(bool, greetingShown);
        restoreSignIn(true, true, true, greetingStatus);
        // Rescripts the greeting: 200 ms late when the gear is clicked before it shows, immediate
        // when it has just come.
        ScriptedResponse slow = ScriptedResponse::json(greetingStatus, R"({"greeting":"Hi"})");
        slow.delayMs = greetingShown ? 0 : 200;
        m_service->on("GET", kGreetingPath, slow);
        // The shell wraps a plain page and supplies the title bar's settings toggle clicked below.
        auto* shell = new NavPageShellAuthedWidget(*m_router, new QWidget);
        QSignalSpy finished(enter(shell), &LoggedInFlowWrapper::dialogsFinished);
        QTRY_COMPARE(shown(), QStringLiteral("setup"));
        auto* reminder = qobject_cast<SetupNeededPopup*>(topLayer()->content());
        QWindow* window = m_window->windowHandle();
        // Maps a widget's centre into window coordinates, because the clicks go to the QWindow and
        // Qt routes them by position as for a real pointer.
        const auto centreOf = [this](QWidget* widget) {
            return widget->mapTo(m_window.get(), widget->rect().center());
        };
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(reminder->remindLaterButton()));
        if (greetingShown)
            QTRY_COMPARE(shown(), QStringLiteral("greeting"));
        else
            QCOMPARE(shown(), QStringLiteral("none"));
        // Within the time of a double click, as a quick hand does it.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 100;
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(shell->settingsToggle()));
        // The click landed on the gear: the router left for settings and the reminder counts as
        // answered.
        QCOMPARE(m_router->location(), QStringLiteral("/settings"));
        QVERIFY(m_auth->initStateNotified() == true);
        // The greeting that had just come is closed by that click, after which the popups are
        // over.
        if (greetingShown) {
            QCOMPARE(shown(), QStringLiteral("none"));
            QTRY_COMPARE(finished.size(), 1);
        }
    }

    // A click on the greeting's card itself only closes it: what lies under the card was not
    // to be seen, so it is not clicked.
    void aClickOnTheGreetingsCardOnlyClosesIt() {
        restoreSignIn(false, true, false, 200);
        auto* page = new QWidget;
        int pressed = 0;
        auto* button = new QPushButton(QStringLiteral("Beneath"), page);
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        enter(page);
        QTRY_COMPARE(shown(), QStringLiteral("greeting"));
        auto* card = qobject_cast<GreetingPopupWidget*>(topLayer()->content());
        // The button is placed under the card: the card's top-left is mapped into page coordinates
        // and the button takes the card's size.
        button->setGeometry(
            QRect(page->mapFrom(m_window.get(), card->mapTo(m_window.get(), QPoint(0, 0))),
                  card->size()));
        // Clicked at the card's centre through the window, so Qt would deliver it to the button if
        // the card let it through.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          card->mapTo(m_window.get(), card->rect().center()));
        QTRY_COMPARE(shown(), QStringLiteral("none"));
        QCOMPARE(pressed, 0);
    }

    // A greeting that arrives after the wrapper has left the screen is not shown.
    void aLateGreetingShowsNothing() {
        restoreSignIn(false, true, false, 200);
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"greeting":"Hi"})");
        // The 100 ms delay gives time to hide the wrapper after the request has gone out but
        // before the answer arrives.
        slow.delayMs = 100;
        m_service->on("GET", kGreetingPath, slow);
        QSignalSpy finished(enter(), &LoggedInFlowWrapper::dialogsFinished);
        QTRY_COMPARE(m_service->requestsTo(kGreetingPath).size(), 1);
        m_wrapper->hide();
        // Hiding the wrapper still ends its popups once, and the late answer opens nothing.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(shown(), QStringLiteral("none"));
    }

    // Leaving the signed-in pages (a sign-out, say) takes an open popup away, unanswered.
    void aPopupGoesWithItsWrapper() {
        // Welcome not seen, so the welcome popup opens first.
        restoreSignIn(true, false, true, 200);
        enter();
        QTRY_COMPARE(shown(), QStringLiteral("welcome"));
        m_wrapper->hide();
        m_wrapper->deleteLater();
        QTRY_COMPARE(shown(), QStringLiteral("none"));
        // Lets pending work run before the stored flags are checked, so a late write of
        // welcome_seen would show up here.
        settle();
        QVERIFY(!m_auth->welcomeSeen());
        QVERIFY(!m_store.entries.contains("welcome_seen"));
        QCOMPARE(m_router->location(), QStringLiteral("/chat"));
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPostSignInPopups)
#include "test_post_sign_in_popups.moc"
