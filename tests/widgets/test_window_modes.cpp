/*
 * Checks the three window modes: through a recording control it pins the exact order of steps each
 * mode takes, and through a real widget it checks sizes, the stays-on-top flag, the corner grip
 * and that the position never moves. The SystemTrayService tests then drive the menu entries and
 * icon clicks. They cover how the compact entries stay disabled until a sign-in and how a sign-out
 * drops back to the full window. Last, a logo window is tapped near a screen's edge to open the
 * mini chat on that screen. The helpers find a menu entry by its data key and click it through a
 * shown menu.
 */
#include "features/mini_chat/logo_button_page.h"
#include "shell/router/app_router.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/window_modes.h"
#include "support/recording_window_control.h"
#include "support/service_fixture.h"
#include "support/signed_in_auth.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenu>
#include <QScreen>
#include <QSizeGrip>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A top-level window with the corner grip of the application window, which counts its
// closings.
class Window : public QWidget {
public:
    // The grip sits in the bottom-right cell of a grid layout, so the logo-mode check can see that
    // mode hide it and the mini chat mode show it again.
    Window() {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QSizeGrip(this), 0, 0, Qt::AlignBottom | Qt::AlignRight);
    }
    // findChild returns the grip made in the constructor, the only QSizeGrip under this widget.
    QSizeGrip* grip() const { return findChild<QSizeGrip*>(); }
    // Counts accepted close events, so the tray's Exit entry can be shown to close the window even
    // while it is hidden.
    int closings = 0;

protected:
    // Accepting lets the close go through; only the count is added to the default behaviour.
    void closeEvent(QCloseEvent* event) override {
        ++closings;
        event->accept();
    }
};

// The mini chat and logo modes set this hint and the full window clears it, as the checks below
// expect.
bool onTop(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Matches on the action's data key rather than its visible text; gives null when no entry holds
// the key, so callers verify the result before using it.
QAction* menuEntry(const SystemTrayService& tray, const QString& key) {
    for (QAction* action : tray.menu()->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

// Opens the tray's menu as the tray host does and clicks the entry, as the user does.
void clickMenuEntry(const SystemTrayService& tray, const QString& key) {
    // The menu is popped up at a fixed point and waited for until exposed, since actionGeometry
    // and the synthetic click only mean something on a shown menu.
    QMenu* menu = tray.menu();
    menu->popup(QPoint(40, 40));
    // A failing QVERIFY here returns from this helper only, but the test is still marked failed.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* entry = menuEntry(tray, key);
    QVERIFY(entry);
    // Clicking at the entry's centre goes through the menu's own mouse handling, so a disabled
    // entry is ignored just as it would be for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    // A click on a disabled entry leaves the menu open.
    menu->hide();
}

} // namespace

// The window's three modes, as the tray menu and the compact pages switch between them.
class TestWindowModes : public QObject {
    Q_OBJECT

private slots:
    // Each row lists what RecordingWindowControl and the router log, in the order enterWindowMode
    // must produce. In the logo row "on top on" comes before "resizable off", unlike the two other
    // rows.
    void eachModeTakesItsStepsInOrder_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("full window")
            << int(WindowMode::fullApp)
            << QStringList{"resizable on",  "on top off",     "go /chat", "minimum 1000x800",
                           "size 1000x800", "keep on screen", "show"};
        // The minimum size comes down before the size, or 420 x 760 would be refused.
        QTest::newRow("mini chat")
            << int(WindowMode::miniChat)
            << QStringList{"resizable on", "on top on",      "go /tray-chat", "minimum 420x760",
                           "size 420x760", "keep on screen", "show"};
        QTest::newRow("logo button")
            << int(WindowMode::logoButton)
            << QStringList{"on top on",  "resizable off",  "go /logo", "minimum 80x80",
                           "size 80x80", "keep on screen", "show"};
    }
    // The router starts on /settings, so each mode's page is a different location and its
    // navigation shows up in the log.
    void eachModeTakesItsStepsInOrder() {
        QFETCH(int, mode);
        QFETCH(QStringList, steps);
        AppRouter router([] { return SignInState{false, true}; });
        router.go(QStringLiteral("/settings"));
        QStringList log;
        connect(&router, &AppRouter::locationChanged, this,
                [&log](const QString& location) { log << "go " + location; });
        RecordingWindowControl control(log);
        enterWindowMode(WindowMode(mode), control, &router);
        QCOMPARE(log, steps);
        // With no router, the second call must log the same steps without the "go" entry. For mini
        // chat, log.mid(7) must equal the six entries left after the negative-lookahead filter
        // drops "go /tray-chat".
        enterWindowMode(WindowMode(mode), control, nullptr); // no router: no navigation
        QCOMPARE(log.mid(steps.size()), QStringList(steps).filter(QRegularExpression("^(?!go )")));
    }

    // A real window through the modes: sizes, flags and the grip, and it stays where it is.
    void aWindowFollowsTheModes() {
        // A real widget through WidgetWindowControl: it is moved once after showing, and every
        // later mode must leave it at that position.
        Window window;
        WidgetWindowControl control(&window);
        enterWindowMode(WindowMode::fullApp, control, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(140, 90);
        const QPoint position = window.pos();
        QCOMPARE(window.size(), QSize(1000, 800));

        enterWindowMode(WindowMode::miniChat, control, nullptr);
        QCOMPARE(window.size(), QSize(420, 760));
        QCOMPARE(window.minimumSize(), QSize(420, 760));
        QVERIFY(onTop(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), position);

        // In logo mode the minimum and maximum sizes are both 80x80, so the window cannot be
        // resized at all, and its grip is hidden.
        enterWindowMode(WindowMode::logoButton, control, nullptr);
        QCOMPARE(window.size(), QSize(80, 80));
        QCOMPARE(window.minimumSize(), QSize(80, 80));
        QCOMPARE(window.maximumSize(), QSize(80, 80));
        QVERIFY(window.grip()->isHidden());
        QVERIFY(onTop(window));
        QCOMPARE(window.pos(), position);

        // Out of the logo mode the window can grow again.
        enterWindowMode(WindowMode::miniChat, control, nullptr);
        QCOMPARE(window.size(), QSize(420, 760));
        QVERIFY(!window.grip()->isHidden());
        // This resize succeeds only if leaving logo mode lifted the 80x80 maximum; the minimum is
        // now 420x760.
        window.resize(500, 900);
        QCOMPARE(window.size(), QSize(500, 900));

        enterWindowMode(WindowMode::fullApp, control, nullptr);
        QCOMPARE(window.size(), QSize(1000, 800));
        QVERIFY(!onTop(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), position);
    }

    // Entries are rendered as key=text, with separators as "-", so one comparison checks the keys,
    // the labels and their order together.
    void theTrayMenu() {
        SystemTrayService tray;
        tray.init();
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("Ask Wembra AI"));
        QStringList entries;
        for (const QAction* action : tray.menu()->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->data().toString() + "=" + action->text());
        QCOMPARE(entries, QStringList({"show_window=Show Window", "open_mini_chat=Open Mini Chat",
                                       "show_logo_button=Show Logo Button", "-", "exit_app=Exit"}));
        // The icon holds the sizes tray hosts ask for.
        const QList<QSize> sizes = tray.trayIcon()->icon().availableSizes();
        // Each side is checked on its own, and the failure message names the missing side.
        for (int side : {16, 24, 32, 48, 64, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }

    // These rows are the mode steps without any "go" entry, since the tray is given no router
    // here; Exit logs only a close.
    void menuEntriesSwitchTheWindow_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("show_window")
            << "show_window" << QStringList{"resizable on",  "on top off",     "minimum 1000x800",
                                            "size 1000x800", "keep on screen", "show"};
        QTest::newRow("open_mini_chat")
            << "open_mini_chat" << QStringList{"resizable on", "on top on",      "minimum 420x760",
                                               "size 420x760", "keep on screen", "show"};
        QTest::newRow("show_logo_button")
            << "show_logo_button" << QStringList{"on top on",  "resizable off",  "minimum 80x80",
                                                 "size 80x80", "keep on screen", "show"};
        QTest::newRow("exit_app") << "exit_app" << QStringList{"close"};
    }
    void menuEntriesSwitchTheWindow() {
        QFETCH(QString, key);
        QFETCH(QStringList, steps);
        SystemTrayService tray;
        QStringList log;
        // The recording control is set before init, so every step the menu's actions take lands in
        // the log.
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.init();
        QAction* entry = nullptr;
        for (QAction* action : tray.menu()->actions())
            if (action->data().toString() == key)
                entry = action;
        QVERIFY(entry);
        // trigger() fires the action directly, without showing the menu.
        entry->trigger();
        QCOMPARE(log, steps);
    }

    // "quit" is not a known key, and context or middle clicks on the icon do nothing. A plain left
    // click (Trigger) brings the window up, ending in "show".
    void unknownKeysAndOtherClicksDoNothing() {
        SystemTrayService tray;
        QStringList log;
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.init();
        tray.onTrayMenuItemClick(QStringLiteral("quit"));
        tray.onTrayActivated(QSystemTrayIcon::Context);
        tray.onTrayActivated(QSystemTrayIcon::MiddleClick);
        QCOMPARE(log, QStringList());
        tray.onTrayActivated(QSystemTrayIcon::Trigger);
        QCOMPARE(log.last(), QStringLiteral("show"));
    }

    // Hidden in mini chat mode, a left click on the icon brings back the full window; "Exit"
    // closes the window (which ends the program) even while it is hidden.
    void theTrayBringsTheWindowBackAndCloses() {
        // A real window put into mini chat through the tray, then hidden, checks that a left click
        // on the icon restores the full-window size, minimum and flags.
        Window window;
        SystemTrayService tray;
        tray.setWindow(&window);
        tray.init();
        tray.showMiniChat();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();

        tray.onTrayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(1000, 800));
        QCOMPARE(window.minimumSize(), QSize(1000, 800));
        QVERIFY(!onTop(window));

        window.hide();
        // Exit closes the hidden window exactly once.
        tray.onTrayMenuItemClick(SystemTrayService::kExitApp);
        QCOMPARE(window.closings, 1);
    }

    // Signed out, the compact modes would hold the sign-in page: their entries are disabled and
    // do nothing when clicked, until a user signs in.
    void compactEntriesNeedASignIn() {
        // SignedInAuth starts signed out and loading. QTRY_VERIFY waits for loading to end, so the
        // enabled entries are read only after the tray has seen the settled state.
        ServiceFixture fixture;
        SignedInAuth signIn;
        SystemTrayService tray;
        QStringList log;
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.followSignIn(*signIn.auth);
        tray.init();
        const auto enabled = [&tray] {
            QStringList entries;
            for (const QAction* action : tray.menu()->actions())
                if (!action->isSeparator() && action->isEnabled())
                    entries << action->data().toString();
            return entries;
        };
        QTRY_VERIFY(!signIn.auth->isLoading());
        QCOMPARE(enabled(), QStringList({"show_window", "exit_app"}));
        // Clicked through the shown menu rather than triggered, so the disabled entries are
        // ignored as they would be for a user, and nothing is logged.
        clickMenuEntry(tray, SystemTrayService::kOpenMiniChat);
        clickMenuEntry(tray, SystemTrayService::kShowLogoButton);
        QCOMPARE(log, QStringList());
        // Nor do the compact pages' own switches.
        tray.showMiniChat();
        tray.showLogoButton();
        QCOMPARE(log, QStringList());

        // After the sign-in, all four entries enable, and the mini chat entry now runs its steps,
        // ending in "show" with the 420x760 size.
        signIn.signIn(fixture.service);
        QCOMPARE(enabled(),
                 QStringList({"show_window", "open_mini_chat", "show_logo_button", "exit_app"}));
        clickMenuEntry(tray, SystemTrayService::kOpenMiniChat);
        QCOMPARE(log.last(), QStringLiteral("show"));
        QVERIFY(log.contains("size 420x760"));
    }

    // A sign-out while the window is compact brings back the full window (on the sign-in
    // page); one in the full window changes nothing.
    void aSignOutLeavesTheCompactModes_data() {
        // "returns" says whether the sign-out must bring back the full window; only the compact
        // modes do.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("returns");
        QTest::newRow("mini chat") << SystemTrayService::kOpenMiniChat << true;
        QTest::newRow("logo button") << SystemTrayService::kShowLogoButton << true;
        QTest::newRow("full window") << SystemTrayService::kShowWindow << false;
    }
    void aSignOutLeavesTheCompactModes() {
        QFETCH(QString, key);
        QFETCH(bool, returns);
        ServiceFixture fixture;
        SignedInAuth signIn;
        // Signed in before the tray follows the auth, so the compact entries are enabled from the
        // first click.
        signIn.signIn(fixture.service);
        SystemTrayService tray;
        QStringList log;
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.followSignIn(*signIn.auth);
        tray.init();
        clickMenuEntry(tray, key);
        QCOMPARE(log.last(), QStringLiteral("show"));
        // Cleared so the comparison below sees only what the sign-out causes.
        log.clear();

        awaitTask(signIn.auth->logout());
        // The full-window steps without navigation, since the tray here has no router.
        const QStringList fullWindow{"resizable on",  "on top off",     "minimum 1000x800",
                                     "size 1000x800", "keep on screen", "show"};
        QCOMPARE(log, returns ? fullWindow : QStringList());
        // In every row the sign-out disables the mini chat entry again.
        QVERIFY(!menuEntry(tray, SystemTrayService::kOpenMiniChat)->isEnabled());
    }

    // The logo dragged to a screen's edge and tapped: the mini chat opens wholly on that screen,
    // moved no further than that takes. (The test's screens: 1600 x 1000, and 1280 x 1024 to
    // its right.)
    void theLogoTappedAtAnEdgeOpensTheMiniChatOnTheScreen_data() {
        // logoAt is the 80x80 logo window's top-left, and expected is the 420x760 mini chat's
        // top-left. At the bottom edge, 910 + 760 passes 1000, so y becomes 1000 - 760 = 240 while
        // x stays. On the second screen, y becomes 1024 - 760 = 264, and at its right edge x
        // becomes 1600 + 1280 - 420 = 2460.
        QTest::addColumn<QPoint>("logoAt");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("bottom edge") << QPoint(700, 910) << QPoint(700, 240);
        QTest::newRow("top left, nothing to move") << QPoint(10, 10) << QPoint(10, 10);
        QTest::newRow("second screen, bottom edge") << QPoint(2000, 940) << QPoint(2000, 264);
        QTest::newRow("second screen, right edge") << QPoint(2790, 300) << QPoint(2460, 264);
    }
    void theLogoTappedAtAnEdgeOpensTheMiniChatOnTheScreen() {
        QFETCH(QPoint, logoAt);
        QFETCH(QPoint, expected);
        // The data rows assume the test run provides exactly these two screens.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        // Frameless, so the frame geometry equals the widget geometry and positions compare
        // exactly.
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* logo = new LogoButtonPage;
        layout->addWidget(logo);
        // The shared tray instance is pointed at this stack window; it is reset to null at the
        // end, so later tests never reach the destroyed widget.
        SystemTrayService& tray = SystemTrayService::instance();
        tray.setWindow(&window);
        tray.showLogoButton();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(logoAt);
        QCOMPARE(window.frameGeometry(), QRect(logoAt, QSize(80, 80)));

        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        QCOMPARE(window.size(), QSize(420, 760));
        QCOMPARE(window.frameGeometry().topLeft(), expected);
        // The screen is chosen by the logo's centre, 40 being half of the 80-pixel side.
        const QScreen* screen = QGuiApplication::screenAt(logoAt + QPoint(40, 40));
        QVERIFY(screen->availableGeometry().contains(window.frameGeometry()));
        tray.setWindow(nullptr);
    }
};

QTEST_MAIN(TestWindowModes)
#include "test_window_modes.moc"
