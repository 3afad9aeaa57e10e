#pragma once

// A walk over every route of the running program, against the local stand-in service's demo
// data, for tests that look at every screen as a user sees it (accessibility, geometry).
//
//     RouteWalk walk;  // one per test function, or one for the whole test
//     QVERIFY(walk.walk(WalkRole::lead, {{1000, 800}}, [](const RouteVisit& visit) {
//         QVERIFY2(somethingHolds(visit.window), qPrintable(visit.where()));
//     }));
//
// Each walk() starts the program afresh, as main.cpp does (the root application with its
// router, window, title bar, shells and overlay host; the tray service following the window),
// on a fake secure store and a fake clock, and signs the role's demo account in through the
// sign-in routine and AuthProvider. WalkRole::signedOut walks the signed-out pages instead,
// the splash first, while the restore of a sign-in is held. Then it opens every sample
// location of routeSamples() that the role reaches, in route-table order, through the router
// (the mini chat and the logo button through the tray menu's entries, as the program does;
// the window then has that mode's size, and goes back to the full window and the asked size
// afterwards), and calls the visitor once the page has settled:
// - no request under way, no busy layer shown, no finite animation running, the page of the
//   location shown (the router's location is the one asked for);
// - the popups after a sign-in answered as a user would, without leaving the page: the
//   welcome closed, the set-up reminder answered "Remind me later", the greeting clicked away
//   (it comes back whenever the signed-in pages are entered again, and is clicked away again);
// - at a "guide=true" location, the page's interactive guide open on its first step (skipped
//   after the visit, as the page stays beneath the next); elsewhere no overlay at all is open
//   (a popup still open, such as a load's "... Failed", fails the walk).
// The connectors' 2 s and 1 s waits take no time, and the addresses they would open in the
// browser are only recorded (openedUrls()).
//
// The visitor may click and type, but should leave the page as it found it (close what it
// opens): the next location is opened from there. A failure, the walk's own or the visitor's
// (QVERIFY and friends inside it), stops the walk, which then returns false after naming the
// route, location and role. Routes are never skipped silently: a route of the table without a
// sample location fails every walk ("route X has no sample location"); add one to
// routeSamples() in route_walk.cpp, with the roles that reach it.
//
// The window is resized to the asked size (at least 1000 x 800, the window's least), or
// maximised; maximised needs a screen of that size, e.g. for 1600 x 1000 the first screen of
// tests/support/two_screens.json: give the test QT_QPA_PLATFORM=offscreen:configfile=... in
// tests/CMakeLists.txt, as test_window_modes has it.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppWindow;
class AskWembraAI;
class FakeService;
class QWidget;

enum class WalkRole { signedOut, lead, agent, client };

// "signed out", "lead", "agent", "client".
QString walkRoleName(WalkRole role);

// The window of a walk: resized to the size, or maximised on a screen of that size.
struct WalkSize {
    QSize size;
    bool maximised = false;
};

// One location of a route, with the roles that reach it. A route a role cannot reach (the
// redirects send it away, or no page of that role leads there) is left out for that role.
struct RouteSample {
    // How the program comes to the location: through the router; the restore of a sign-in
    // (the splash); the tray menu's "Open Mini Chat" or "Show Logo Button".
    enum class Way { go, restore, miniChat, logoButton };

    QString route; // the route's name in the table ("dataSourceSettings")
    QString location;
    QList<WalkRole> roles;
    Way way = Way::go;
};

// Every sample location, in route-table order.
const QList<RouteSample>& routeSamples();

// One settled page of the running program, as the visitor sees it.
struct RouteVisit {
    QString route;
    QString location;
    WalkRole role;
    AppWindow& window;

    // "route \"name\" at LOCATION as ROLE", for failure messages.
    QString where() const;
};

class RouteWalk {
public:
    using Visitor = std::function<void(const RouteVisit&)>;

    // The fake service with every route of the local stand-in service, and the REST client
    // pointed at it. Its demo data lives as long as the fixture, across walks.
    RouteWalk();
    ~RouteWalk();
    RouteWalk(const RouteWalk&) = delete;
    RouteWalk& operator=(const RouteWalk&) = delete;

    // Walks every location the role reaches; false (with the failure recorded, naming the
    // route, location and role) when one did not settle, showed another page or failed the
    // visitor, or when the sample table does not cover the route table.
    bool walk(WalkRole role, WalkSize size, const Visitor& visitor);

    // Waits, after the visitor changed its page (chose a tab, say), until the page has settled
    // again as a visit's page had: the reason it has not, at the deadline, or nothing.
    std::optional<QString> settle();

    // `faultsOf` the page, then of each other tab of its tab bars ("tab \"NAME\": " before
    // each), each tab chosen by a click and settled; the tab first shown is chosen again at the
    // end. A tab that does not settle ends the list with why.
    QStringList faultsOfEveryTab(QWidget& window,
                                 const std::function<QStringList(QWidget&)>& faultsOf);

    FakeService& service();
    // The running program during a walk (in the visitor), else nullptr.
    AskWembraAI* program() const;
    // "title: message" of each popup dialog open on the program's window, oldest first.
    QStringList openPopups() const;
    // The addresses the program asked the browser to open during the last walk.
    QStringList openedUrls() const;

private:
    struct Program;
    struct State;
    std::unique_ptr<State> m_state;
};
