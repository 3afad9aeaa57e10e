/*
 * Drives a DataSourceSettingsPage through a SourcePageFixture that supplies the provider, router,
 * clock, fake HTTP service, popup capture and a gate for holding requests. Each test function, and
 * each data row, gets a fresh fixture in init that is dropped in cleanup, so stored
 * authorisations, scripted responses and recorded requests never carry over. Most tests script the
 * service or an authorisation first, open the page and poll isReady, then act through buttons,
 * keys or accessibility. They then check the badge, the action labels, the popups, the recorded
 * form fields and the sources refresh counter. Counter checks compare against a value read just
 * before the action, so only that action's bumps count.
 */
#include "components/guide/interactive_guide_overlay.h"
#include "components/icon_button_widget.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "datasources/data_source_registry.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/settings_card_widget.h"
#include "features/settings/sources_setup/sources_refresh_signal.h"
#include "features/settings/sources_setup/status_badge_widget.h"
#include "features/settings/sources_setup/status_sentence.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

namespace {

// Two organisations for the accounts list: the first is active with tenant id t-nz, the second
// inactive with t-au. Rows 0 and 1 in the tests below map to these ids in this order, as the
// removal tests confirm.
const char* const kTwoOrganisations =
    R"({"organisations":[{"tenant_id":"t-nz","tenant_name":"Harbour NZ","is_active":true,
        "last_auth":"2026-11-30T09:15:00Z"},{"tenant_id":"t-au","tenant_name":"Harbour AU",
        "is_active":false,"last_auth":"2026-06-02T14:40:00Z"}]})";

// Collects the text of each action button in page order, so a comparison with a QStringList checks
// both which actions exist and their order.
QStringList labelsOf(const DataSourceSettingsPage& page) {
    QStringList labels;
    for (RoundButtonWidget* button : page.actionButtons())
        labels.append(button->text());
    return labels;
}

} // namespace

// One source's settings page: its views, its actions against the fake service, the accounts
// of Xero and the tour.
class TestDataSourceSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;

    // authStarted, guide and gated go straight to the constructor. gated swaps in the fixture's
    // gated services, so the page's requests can be held at m_f->gate.
    DataSourceSettingsPage* open(const QString& key, bool authStarted = false, bool guide = false,
                                 bool gated = false) {
        return m_f->show(
            new DataSourceSettingsPage(*m_f->provider, m_f->router, key, authStarted, guide,
                                       gated ? m_f->gatedServices() : m_f->services()));
    }
    // Marks a source as authorised by storing an auth_expiry ahead of the fixture clock and, by
    // default, a last_auth behind it. The status sentence only adds a last-updated date when
    // last_auth is present. Because this member is named connect, it hides QObject::connect inside
    // the class, so any signal connection written here must spell out QObject::connect.
    void connect(const char* authKey, bool withLastAuth = true) {
        Json entry = {{"auth_expiry", m_f->isoIn(3600)}};
        if (withLastAuth)
            entry["last_auth"] = m_f->isoIn(-3600);
        m_f->setAuthorisation(authKey, entry);
    }
    // Clicks the action button whose label matches exactly. A missing label fails the test with
    // that label in the message instead of dereferencing null.
    void press(DataSourceSettingsPage* page, const QString& label) {
        RoundButtonWidget* button = page->actionButton(label);
        if (!button)
            QFAIL(qPrintable("no button " + label));
        button->click();
    }

private slots:
    // Applied once for the whole run, before any page is built, so screenshots and styled widgets
    // use the dark palette.
    void initTestCase() { applyDarkTheme(); }
    // The router starts on the sources list, so the back-navigation checks have a known location
    // to return to.
    void init() {
        m_f = std::make_unique<SourcePageFixture>();
        m_f->router.go(QStringLiteral("/settings/sources-setup"));
    }
    // Destroying the fixture before the next init tears down the window, the pages and the fake
    // service of the finished row.
    void cleanup() { m_f.reset(); }

    // Registry keys are lowercase, as the other tests use them, so "Xero" yields no handler. The
    // page shows only the error line, with no back button and no footer.
    void anUnknownKeyShowsTheErrorView() {
        DataSourceSettingsPage* page = open("Xero");
        QVERIFY(!page->handler());
        QCOMPARE(page->errorLine()->text(),
                 QString("Could not load settings: Unknown data source key: Xero"));
        QVERIFY(!page->frame()->backButton()->isVisibleTo(page));
        QVERIFY(!page->frame()->footer());
        // Lets queued work run before checking that nothing at all reached the service.
        settle();
        QVERIFY(m_f->service.requests().isEmpty());
    }

    // Each row lists the expected labels in order. Connected sources get Disconnect and Reconnect
    // instead of Connect, and sharepoint and google-drive append one source-specific button at the
    // end.
    void actionsFollowTheStatus_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("connected Jira")
            << "jira" << true << QStringList{"Disconnect", "Check Connection", "Reconnect"};
        QTest::newRow("connected SharePoint")
            << "sharepoint" << true
            << QStringList{"Disconnect", "Check Connection", "Reconnect", "Sharepoint Sites"};
        QTest::newRow("Dropbox not connected")
            << "dropbox" << false << QStringList{"Connect", "Check Connection"};
        QTest::newRow("Google Drive not connected")
            << "google-drive" << false
            << QStringList{"Connect", "Check Connection", "Google Drive Files"};
    }
    void actionsFollowTheStatus() {
        QFETCH(QString, key);
        QFETCH(bool, connected);
        QFETCH(QStringList, actions);
        // A separate handler from the registry supplies the source's auth key. That key can differ
        // from the page key (jira uses atlassian), so the authorisation is stored where the page's
        // own handler will look for it.
        auto handler = DataSourceRegistry::create(key, *m_f->provider, m_f->services());
        if (connected)
            connect(qPrintable(handler->authKey()));
        DataSourceSettingsPage* page = open(key);
        // Right after construction the frame is still waiting on its first load; isReady becomes
        // true later, so it is polled.
        QVERIFY(page->frame()->isFirstLoadPending());
        QTRY_VERIFY(page->isReady());
        QVERIFY(!page->isBusy());
        QCOMPARE(labelsOf(*page), actions);
        // None of the four rows has an accounts list, so accountsCard is null for each of them.
        QVERIFY(!page->accountsCard());
    }

    // expiryIn is in seconds from the clock's now, and 0 means no expiry at all. withLast adds a
    // last update two days back. The expired row pairs notConnected with an expiry one minute in
    // the past.
    void sentences_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expiryIn");
        QTest::addColumn<bool>("withLast");
        QTest::addColumn<QString>("start");
        QTest::newRow("expired") << int(SourceStatus::notConnected) << -60 << true
                                 << "Action required: authentication expired on ";
        QTest::newRow("never connected") << int(SourceStatus::notConnected) << 0 << false
                                         << "Not connected yet. Click \"Connect\" to start.";
        QTest::newRow("connected with the last update")
            << int(SourceStatus::connected) << 60 << true
            << "Connection is still valid. Auth was last updated on ";
        QTest::newRow("connected without last_auth")
            << int(SourceStatus::connected) << 60 << false << "Connection is still valid.";
    }
    void sentences() {
        QFETCH(int, status);
        QFETCH(int, expiryIn);
        QFETCH(bool, withLast);
        QFETCH(QString, start);
        const QDateTime now = m_f->clock.now();
        // Because 0 maps to nullopt, the never-connected row passes no expiry rather than an
        // expiry equal to now.
        const auto expiry = expiryIn ? std::optional(now.addSecs(expiryIn)) : std::nullopt;
        const auto last = withLast ? std::optional(now.addDays(-2)) : std::nullopt;
        const StatusSentence sentence = statusSentence(SourceStatus(status), expiry, last, now);
        // The prefix check covers every row, and QVERIFY2 prints the full sentence on a mismatch.
        QVERIFY2(sentence.text.startsWith(start), qPrintable(sentence.text));
        // Full-text checks: expired ends with the expiry date, connected with last_auth ends with
        // the last-update date, and connected without it is exactly the prefix. For example, the
        // expired row must read the prefix, then formatSourceDate(now minus 60 s), then a period.
        if (expiryIn < 0)
            QCOMPARE(sentence.text, start + formatSourceDate(*expiry) + '.');
        if (status == int(SourceStatus::connected) && withLast)
            QCOMPARE(sentence.text, start + formatSourceDate(*last) + '.');
        if (status == int(SourceStatus::connected) && !withLast)
            QCOMPARE(sentence.text, start);
    }

    // Walks one jira page through all five actions. Each step waits for the counter to reach start
    // plus that step's count, so one bump per action is expected.
    void connectCheckReconnectAndDisconnect() {
        DataSourceSettingsPage* page = open("jira");
        QTRY_VERIFY(page->isReady());
        const int start = sourcesRefreshSignal().value();

        // Connect opens one external URL and logs a reconnecting line. While authentication is in
        // progress, Check Connection is the only action left.
        press(page, "Connect");
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 1);
        QCOMPARE(m_f->opened().size(), 1);
        QVERIFY(m_f->events.contains("line Reconnecting Jira..."));
        QCOMPARE(page->statusBadge()->label(), QString("Authentication started"));
        QCOMPARE(labelsOf(*page), QStringList{"Check Connection"});

        // The jira handler reads the atlassian auth key, so the authorisation is stored under that
        // name before checking.
        connect("atlassian");
        press(page, "Check Connection");
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 2);
        QCOMPARE(page->handler()->status(), SourceStatus::connected);
        QVERIFY(page->statusSentenceLabel()->text().startsWith("Connection is still valid. Auth"));
        QVERIFY(!page->isBusy());

        // Reconnect opens a second URL and returns to authInProgress, even though the stored
        // authorisation is still valid.
        press(page, "Reconnect");
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 3);
        QCOMPARE(m_f->opened().size(), 2);
        QCOMPARE(page->handler()->status(), SourceStatus::authInProgress);
        press(page, "Check Connection");
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 4);

        // The scripted DELETE clears the stored authorisation, so after the disconnect the page
        // finds none and reports notConnected.
        m_f->service.on("DELETE", SourcePageFixture::kDisconnect, [this](const RecordedRequest&) {
            m_f->setAuthorisation("atlassian", nullptr);
            return ScriptedResponse::json(200, "{}");
        });
        press(page, "Disconnect");
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(m_f->popups().first(),
                 std::make_pair(QString("Disconnect Jira?"),
                                QString("This will disconnect Jira from your tenant. You can "
                                        "reconnect at any time.")));
        // Confirming the popup sends the request. Its form carries the auth key, not the page key.
        m_f->topPopup()->actionButton()->click();
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 5);
        QCOMPARE(m_f->service.requestsTo(SourcePageFixture::kDisconnect).first().formFields(),
                 (QHash<QString, QString>{{"datasource_keyword", "atlassian"}}));
        QCOMPARE(page->handler()->status(), SourceStatus::notConnected);
        QCOMPARE(labelsOf(*page), (QStringList{"Connect", "Check Connection"}));
    }

    // Pressed from the keyboard, an action leaves the focus on its button, or on the first
    // button when its own is gone.
    void theFocusStaysOnTheActions_data() {
        // Check Connection keeps its own button whether or not the source is connected. Connect
        // disappears during authorisation, leaving only Check Connection, so focus must land
        // there.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("focusedAfter");
        QTest::newRow("check, connected") << true << "Check Connection"
                                          << "Check Connection";
        QTest::newRow("check, not connected") << false << "Check Connection"
                                              << "Check Connection";
        QTest::newRow("connect") << false << "Connect"
                                 << "Check Connection";
    }
    void theFocusStaysOnTheActions() {
        QFETCH(bool, connected);
        QFETCH(QString, pressed);
        QFETCH(QString, focusedAfter);
        if (connected)
            connect("atlassian");
        DataSourceSettingsPage* page = open("jira");
        QTRY_VERIFY(page->isReady());
        // Without an active window, focusWidget stays null and the tab walk below cannot reach the
        // button.
        QVERIFY(QTest::qWaitForWindowActive(page->window()));
        RoundButtonWidget* button = page->actionButton(pressed);
        QVERIFY(button);
        // Tabs from the current focus, or from the window when nothing has focus, until the button
        // is reached. The 30-press bound stops the loop, so a button outside the tab chain fails
        // the comparison instead of hanging.
        for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : page->window(),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        const int start = sourcesRefreshSignal().value();
        // Space on the focused button is a keyboard press, which is the case the focus rule
        // applies to.
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(sourcesRefreshSignal().value(), start + 1);
        QTRY_VERIFY(!page->isBusy());
        // Asserting the button exists first gives a clearer failure than comparing focus against
        // null.
        QVERIFY(page->actionButton(focusedAfter));
        QCOMPARE(QApplication::focusWidget(), page->actionButton(focusedAfter));
    }

    // The organisations response is scripted so that the accounts load finishes before Disconnect
    // is pressed. The xero confirmation then adds a sentence about removing all connected tenants.
    void disconnectingXeroWarnsAboutItsTenants() {
        connect("xero");
        m_f->service.on("GET", SourcePageFixture::kXeroOrganisations,
                        ScriptedResponse::json(200, kTwoOrganisations));
        DataSourceSettingsPage* page = open("xero");
        QTRY_VERIFY(page->isReady() && !page->accountsLoading());
        press(page, "Disconnect");
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(m_f->topPopup()->message(),
                 QString("This will disconnect Xero from your tenant. In addition it will remove "
                         "ALL connected tenants.\nYou can reconnect at any time."));
        // The close button cancels, so no disconnect request is recorded.
        m_f->topPopup()->closeButton()->click();
        settle();
        QVERIFY(m_f->service.requestsTo(SourcePageFixture::kDisconnect).isEmpty());
    }

    // authStarted set to true starts authorisation as the page opens. One URL is opened, the badge
    // and sentence show the in-progress state, and the accounts card exists but is hidden.
    void startingTheAuthorizationWarnsOnTheBackArrow() {
        DataSourceSettingsPage* page = open("xero", true);
        QVERIFY(page->isReady());
        QCOMPARE(m_f->opened().size(), 1);
        QCOMPARE(page->statusBadge()->label(), QString("Authentication started"));
        QVERIFY(page->statusSentenceLabel()->text().startsWith("Finish the connection"));
        QVERIFY(!page->accountsCard()->isVisibleTo(page));
        // Back while authorisation is pending asks for confirmation instead of navigating.
        page->frame()->backButton()->click();
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(m_f->topPopup()->title(), QString("Warning"));
        m_f->topPopup()->closeButton()->click(); // "Stay"
        settle();
        QCOMPARE(m_f->router.location(), QString("/settings/sources-setup"));
        // Stay left the router on the sources list. The test moves it to the source page by hand,
        // so that Go Back has somewhere to navigate from.
        m_f->router.go("/settings/sources-setup/source/xero");
        page->frame()->backButton()->click();
        QTRY_VERIFY(m_f->topPopup());
        m_f->topPopup()->actionButton()->click(); // "Go Back"
        QTRY_COMPARE(m_f->router.location(), QString("/settings/sources-setup"));
    }

    // A 400 from the auth-url endpoint makes the popup combine the status and server_message as
    // shown. Nothing opens, the status stays notConnected and the refresh counter does not move.
    void aConnectThatOpensNothingSaysWhy() {
        m_f->service.on("POST", "/api/v1/core/dropbox/auth-url/",
                        ScriptedResponse::json(400, R"({"server_message":"No app configured"})"));
        DataSourceSettingsPage* page = open("dropbox");
        QTRY_VERIFY(page->isReady());
        const int start = sourcesRefreshSignal().value();
        press(page, "Connect");
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(
            m_f->popups().first(),
            std::make_pair(QString("Connect failed"), QString("Exception: 400:No app configured")));
        QVERIFY(m_f->opened().isEmpty());
        QCOMPARE(page->handler()->status(), SourceStatus::notConnected);
        QCOMPARE(labelsOf(*page), (QStringList{"Connect", "Check Connection"}));
        QVERIFY(!page->isBusy());
        QCOMPARE(sourcesRefreshSignal().value(), start);
    }

    // A 200 or a 500 from the removal endpoint gives a different popup title and message; both
    // name the account in row 0.
    void removingAnAccount_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("removed") << 200 << "Removed"
                                 << "Harbour NZ has been removed.";
        QTest::newRow("failed") << 500 << "Remove failed"
                                << "Failed to remove Harbour NZ. Please try again or contact your "
                                   "administrator.";
    }
    void removingAnAccount() {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, message);
        connect("xero");
        m_f->service.on("GET", SourcePageFixture::kXeroOrganisations,
                        ScriptedResponse::json(200, kTwoOrganisations));
        m_f->service.on("POST", SourcePageFixture::kXeroRemoval,
                        ScriptedResponse::json(status, "{}"));
        DataSourceSettingsPage* page = open("xero");
        QTRY_VERIFY(page->isReady() && !page->accountsLoading());
        AccountListView* list = page->accountList();
        // The two scripted organisations become two rows, with t-nz first.
        QCOMPARE(list->accounts()->rowCount(), 2);
        QCOMPARE(page->accountsCard()->titleLabel()->text(), QString("Connected Xero Tenants"));
        // Centre of row 0's remove button in viewport coordinates; the help event also needs the
        // same point in global coordinates.
        const QPoint remove = list->removeButtonRect(0).center();
        QHelpEvent help(QEvent::ToolTip, remove, list->viewport()->mapToGlobal(remove));
        // Sending the ToolTip event directly shows the tooltip without moving the cursor or
        // waiting for a hover delay.
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QString("Remove"));
        // Hiding the tooltip keeps it out of the screenshot and away from the click that follows.
        QToolTip::hideText();
        screenshot(m_f->window.get(), "source_settings_xero");
        const int start = sourcesRefreshSignal().value();
        // Organisation loads so far: a successful removal must reload the list exactly once, and a
        // failed one must not reload it.
        const int loads =
            int(m_f->service.requestsTo(SourcePageFixture::kXeroOrganisations).size());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, remove);
        // Busy is already set when the click returns, before the scripted response has been
        // handled.
        QVERIFY(page->isBusy());
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first(), std::make_pair(title, message));
        // The removal posts the tenant id of row 0, which is t-nz.
        QCOMPARE(m_f->service.requestsTo(SourcePageFixture::kXeroRemoval).first().formFields(),
                 (QHash<QString, QString>{{"tenant_id", "t-nz"}}));
        const bool removed = status == 200;
        QCOMPARE(sourcesRefreshSignal().value(), start + (removed ? 1 : 0));
        QCOMPARE(int(m_f->service.requestsTo(SourcePageFixture::kXeroOrganisations).size()),
                 loads + (removed ? 1 : 0));
    }

    // An account's remove button is the accessible child of its row, and its keyboard path is
    // Delete or the row's menu (Shift+F10): each removes that row's account.
    void accountRowsWithoutTheMouse_data() {
        // row selects the organisation, and tenant is its id, following the order in
        // kTwoOrganisations.
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tenant");
        QTest::newRow("accessible press") << "accessible" << 1 << "t-au";
        QTest::newRow("Delete") << "Delete" << 0 << "t-nz";
        QTest::newRow("the row's menu") << "menu" << 1 << "t-au";
    }
    void accountRowsWithoutTheMouse() {
        QFETCH(QString, way);
        QFETCH(int, row);
        QFETCH(QString, tenant);
        connect("xero");
        m_f->service.on("GET", SourcePageFixture::kXeroOrganisations,
                        ScriptedResponse::json(200, kTwoOrganisations));
        m_f->service.on("POST", SourcePageFixture::kXeroRemoval, ScriptedResponse::json(200, "{}"));
        DataSourceSettingsPage* page = open("xero");
        QTRY_VERIFY(page->isReady() && !page->accountsLoading());
        AccountListView* list = page->accountList();
        // The list's accessible interface exposes one child per account row.
        QAccessibleInterface* accounts = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(accounts->childCount(), 2);
        QAccessibleInterface* item = accounts->child(row);
        // A row's accessible name starts with the account name followed by a comma and a space.
        QVERIFY(item->text(QAccessible::Name).startsWith(list->accounts()->row(row).name + ", "));
        QCOMPARE(item->childCount(), 1);
        QAccessibleInterface* remove = item->child(0);
        QCOMPARE(remove->role(), QAccessible::Button);
        QCOMPARE(remove->text(QAccessible::Name), QString("Remove"));
        // The accessible rect is global, so its centre is compared with the remove button's centre
        // mapped out of the viewport.
        QCOMPARE(remove->rect().center(),
                 list->viewport()->mapToGlobal(list->removeButtonRect(row).center()));
        QCOMPARE(remove->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
                 QStringList{"Delete"});
        // The accessible way presses through the interface without any focus. The other ways focus
        // the list, go Home to row 0 and then press Down row times.
        if (way == u"accessible") {
            remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            if (way == u"Delete") {
                QTest::keyClick(list, Qt::Key_Delete);
            } else {
                // Shift+F10 opens the row's menu and moves focus to its Remove entry, which Return
                // then activates.
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
                QWidget* entry = QApplication::focusWidget();
                QVERIFY(entry && entry != list);
                QCOMPARE(entry->accessibleName(), QString("Remove"));
                QTest::keyClick(entry, Qt::Key_Return);
            }
        }
        // Exactly one removal request is sent, carrying the chosen row's tenant id.
        QTRY_COMPARE(m_f->service.requestsTo(SourcePageFixture::kXeroRemoval).size(), 1);
        QCOMPARE(m_f->service.requestsTo(SourcePageFixture::kXeroRemoval).first().formFields(),
                 (QHash<QString, QString>{{"tenant_id", tenant}}));
        QTRY_VERIFY(!page->isBusy());
    }

    // An auth_expiry that is not a date leaves the page still finishing its first load. It ends
    // idle, with the not-connected badge and actions.
    void aFailedFirstCheckLeavesAUsablePage() {
        m_f->setAuthorisation("xero", {{"auth_expiry", "not a date"}});
        DataSourceSettingsPage* page = open("xero");
        QTRY_VERIFY(page->isReady());
        QVERIFY(!page->frame()->isFirstLoadPending());
        QVERIFY(!page->isBusy());
        QCOMPARE(page->statusBadge()->label(), QString("Not connected"));
        QCOMPARE(labelsOf(*page), (QStringList{"Connect", "Check Connection"}));
    }

    void leavingWhileACheckRunsChangesNothing() {
        connect("xero");
        // Closing the gate before opening holds the page's gated requests. waiting reaches 1 once
        // the first request is held, and the page is deleted at that point.
        m_f->gate.closed = true;
        QPointer<DataSourceSettingsPage> page = open("xero", false, false, true);
        QTRY_COMPARE(m_f->gate.waiting, 1);
        delete page.data();
        m_f->gate.release();
        // The check still reloads the details; the page's accounts load never starts.
        QTRY_VERIFY(m_f->leadDetailLoads() >= 1);
        // Gives a late accounts load the chance to be recorded before checking that none was made.
        settle();
        QVERIFY(m_f->service.requestsTo(SourcePageFixture::kXeroOrganisations).isEmpty());
    }

    // A connected quickbooks source shows 5 tour steps, one more than the 4 shown when it is not
    // connected.
    void theTourHasAnAccountsStepOnlyForAConnectedSource_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("steps");
        QTest::newRow("connected Quickbooks") << true << 5;
        QTest::newRow("Quickbooks not connected") << false << 4;
    }
    void theTourHasAnAccountsStepOnlyForAConnectedSource() {
        QFETCH(bool, connected);
        QFETCH(int, steps);
        if (connected)
            connect("quickbooks");
        // An empty companies list lets a connected source's accounts load complete with no rows.
        m_f->service.on("GET", "/api/v1/core/quickbooks/companies/",
                        ScriptedResponse::json(200, R"({"companies":[]})"));
        // guide set to true starts the tour, which appears as an overlay child of the fixture's
        // window.
        DataSourceSettingsPage* page = open("quickbooks", false, true);
        QTRY_VERIFY(m_f->window->findChild<InteractiveGuideOverlay*>());
        QVERIFY(page->guideStarted());
        const auto& shown = m_f->window->findChild<InteractiveGuideOverlay*>()->steps();
        QCOMPARE(shown.size(), steps);
        QCOMPARE(shown.first().title, QString("Quickbooks settings overview"));
        // Whatever the step count, the tour opens on the overview step, and its last tooltip is
        // placed above its target.
        QCOMPARE(shown.last().tooltipPosition, InteractiveGuideTooltipPosition::top);
    }
};

QTEST_MAIN(TestDataSourceSettingsPage)
#include "test_data_source_settings_page.moc"
