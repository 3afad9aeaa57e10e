/*
 * Checks the shell's routing rules as Qt data-driven tests. redirect::resolve takes a location and
 * a sign-in state and returns where the shell should go. route_table::match turns a location into
 * a RouteMatch that holds a route name, decoded path and query parameters, query flags and a
 * parent location. route_table::way lists the matches from the top route down to that one.
 * route_table::locationOf and route_location::build make locations that match must read back to
 * the same values. Each _data slot fills a table, and the slot of the same name runs once per row.
 */
#include "shell/router/redirect.h"
#include "shell/router/route_location.h"
#include "shell/router/route_table.h"

#include <QTest>

namespace {

// The three sign-in cases the redirect rows are written in.
enum class State { loading, signedOut, signedIn };

// Maps a case to SignInState. The first field is true only for loading and the second only for
// signedIn, because only signedIn breaks out of the switch to the {false, true} return.
SignInState stateOf(State state) {
    switch (state) {
    case State::loading:
        return {true, false};
    case State::signedOut:
        return {false, false};
    case State::signedIn:
        break;
    }
    return {false, true};
}

} // namespace

// Needed so that QTest::addColumn<State> and QFETCH can carry the enum.
Q_DECLARE_METATYPE(State)

// The global redirect, route "/" and the route table's matching, as tables of locations.
class TestRouteRedirects : public QObject {
    Q_OBJECT

private slots:
    // Each row reads: at location, in state, resolve must give expected. While loading, every
    // location listed goes to /splash and loses its query. Signed out, /login/forgot and the pages
    // under it are kept, and every other listed page goes to /login. Signed in, /, /login, the
    // pages under /login and a bare /splash go to /chat, and the other locations come back as
    // given.
    void resolve_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("expected");

        // Converts the UTF-8 literals so that each row passes QStrings in the order the three
        // columns were added.
        const auto row = [](const char* name, const char* location, State state,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(location) << state
                                << QString::fromUtf8(expected);
        };
        row("root while loading", "/", State::loading, "/splash");
        row("root signed out", "/", State::signedOut, "/login");
        row("root signed in", "/", State::signedIn, "/chat");
        row("splash while loading", "/splash", State::loading, "/splash");
        row("splash with a query while loading", "/splash?x=1", State::loading, "/splash");
        row("chat while loading", "/chat", State::loading, "/splash");
        row("login while loading", "/login", State::loading, "/splash");
        row("chat signed out", "/chat", State::signedOut, "/login");
        row("tray chat signed out", "/tray-chat", State::signedOut, "/login");
        row("logo signed out", "/logo", State::signedOut, "/login");
        row("settings page signed out", "/settings/reports-setup", State::signedOut, "/login");
        row("splash signed out", "/splash", State::signedOut, "/login");
        row("forgot signed out", "/login/forgot", State::signedOut, "/login/forgot");
        row("continue signed out", "/login/forgot/continue?email=ana%40firm.com", State::signedOut,
            "/login/forgot/continue?email=ana%40firm.com");
        // This path shares the letters of /login but not its path segment, so it is not one of the
        // kept signed-out pages and comes back unchanged.
        row("login prefix is plain text", "/loginx", State::signedOut, "/loginx");
        row("continue signed in", "/login/forgot/continue?email=ana%40firm.com", State::signedIn,
            "/chat");
        row("login signed in", "/login", State::signedIn, "/chat");
        row("splash signed in", "/splash", State::signedIn, "/chat");
        // Only the bare /splash is sent on to /chat; with a query the same path is returned as
        // given.
        row("splash with a query signed in", "/splash?x=1", State::signedIn, "/splash?x=1");
        row("settings signed in", "/settings?guide=true", State::signedIn, "/settings?guide=true");
        row("tray chat signed in", "/tray-chat", State::signedIn, "/tray-chat");
        row("unknown path signed in", "/nowhere", State::signedIn, "/nowhere");
    }
    void resolve() {
        QFETCH(QString, location);
        QFETCH(State, state);
        QFETCH(QString, expected);
        // stateOf turns the row's case into the SignInState that resolve takes.
        QCOMPARE(redirect::resolve(location, stateOf(state)), expected);
    }

    // Each row gives the route name match must find, an optional single parameter with its decoded
    // value, and the query names whose queryFlag must read true or false.
    void match_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parameter"); // "key=value" of a path or query parameter
        QTest::addColumn<QStringList>("flagsSet");
        QTest::addColumn<QStringList>("flagsClear");

        // queryFlag compares the value's exact text, so guide=TRUE leaves the flag clear and only
        // guide=true sets it.
        QTest::newRow("guide TRUE is not true") << "/settings?guide=TRUE"
                                                << "settings"
                                                << "" << QStringList() << QStringList{"guide"};
        QTest::newRow("guide true") << "/settings?guide=true"
                                    << "settings"
                                    << "" << QStringList{"guide"} << QStringList();
        QTest::newRow("source page with authStarted")
            << "/settings/sources-setup/source/jira?authStarted=true"
            << "dataSourceSettings"
            << "key=jira" << QStringList{"authStarted"} << QStringList{"guide"};
        // Query values are percent-decoded: %2B becomes a plus and %40 an at sign.
        QTest::newRow("percent-encoded e-mail in the query")
            << "/login/forgot/continue?email=ana%2Btest%40firm.com"
            << "forgotPasswordContinue"
            << "email=ana+test@firm.com" << QStringList() << QStringList();
        // A literal plus in the query stays a plus and is not read as a space.
        QTest::newRow("plus stays a plus")
            << "/login/forgot/continue?email=ana+test@firm.com"
            << "forgotPasswordContinue"
            << "email=ana+test@firm.com" << QStringList() << QStringList();
        // Path parameters are percent-decoded too, and are read under the key email.
        QTest::newRow("e-mail in the path")
            << "/settings/reset-password/continue/ana%40firm.com"
            << "resetPasswordContinue"
            << "email=ana@firm.com" << QStringList() << QStringList();
        QTest::newRow("client id") << "/settings/user-setup/client-management/42"
                                   << "clientManagement"
                                   << "clientId=42" << QStringList() << QStringList();
        QTest::newRow("guide source")
            << "/settings/sources-setup?guide=true&guideSource=xero"
            << "sourcesSetup"
            << "guideSource=xero" << QStringList{"guide"} << QStringList();
        // The fixed segment sharepoint leads to its own route name; no route here reads that
        // segment as a parameter.
        QTest::newRow("named sharepoint page wins over the parameter")
            << "/settings/sources-setup/sharepoint"
            << "sharepointSettings"
            << "" << QStringList() << QStringList();
        // A trailing slash names the same route as the path without it.
        QTest::newRow("trailing slash") << "/chat/"
                                        << "chat"
                                        << "" << QStringList() << QStringList();
        // Deeper pages under the same fixed segment have names of their own.
        QTest::newRow("deep sharepoint page")
            << "/settings/sources-setup/sharepoint/sharepoint-addition"
            << "sharepointSiteAddition"
            << "" << QStringList() << QStringList();
        QTest::newRow("browser") << "/settings/cache-status/browse"
                                 << "sharepointBrowser"
                                 << "" << QStringList() << QStringList();
        QTest::newRow("tray chat") << "/tray-chat"
                                   << "trayChat"
                                   << "" << QStringList() << QStringList();
    }
    // Each row must match, with the given name, before its parameter and flags are checked.
    void match() {
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(QString, parameter);
        QFETCH(QStringList, flagsSet);
        QFETCH(QStringList, flagsClear);

        const auto found = route_table::match(location);
        QVERIFY(found);
        QCOMPARE(found->name, name);
        if (!parameter.isEmpty()) {
            // The string is split at its first '='. section(0, 0) is the key and section(1) is the
            // rest, so a value may itself contain '='.
            const QString key = parameter.section(QLatin1Char('='), 0, 0);
            const QString value = parameter.section(QLatin1Char('='), 1);
            // A path parameter with that key is read first, then the query. When neither holds the
            // key, the placeholder <absent> makes the comparison fail with a readable value.
            const QString actual = found->pathParameters.contains(key)
                                       ? found->pathParameter(key)
                                       : found->queryParameter(key).value_or("<absent>");
            QCOMPARE(actual, value);
        }
        // QVERIFY2 puts the flag's name into the failure message.
        for (const QString& flag : flagsSet)
            QVERIFY2(found->queryFlag(flag), qPrintable(flag));
        for (const QString& flag : flagsClear)
            QVERIFY2(!found->queryFlag(flag), qPrintable(flag));
    }

    // Locations that must give no match: a parameter segment that is empty or missing, a segment
    // past a route's end, a look-alike prefix, the bare root, and an empty segment made by a
    // double slash.
    void missingParametersAndUnknownPathsMatchNothing_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("empty key") << "/settings/sources-setup/source/";
        QTest::newRow("no key") << "/settings/sources-setup/source";
        QTest::newRow("extra segment") << "/chat/extra";
        QTest::newRow("plain-text login prefix") << "/loginx";
        // The root has no page route of its own; the resolve rows above send it on by sign-in
        // state.
        QTest::newRow("root has no screen") << "/";
        QTest::newRow("double slash") << "/settings//company-profile";
    }
    void missingParametersAndUnknownPathsMatchNothing() {
        QFETCH(QString, location);
        QVERIFY(!route_table::match(location));
    }

    // A query name that is not present reads as std::nullopt, not as an empty string, and a route
    // with no query at all still matches.
    void absentQueryParameterIsAbsent() {
        const auto sources = route_table::match("/settings/sources-setup");
        QVERIFY(sources);
        QCOMPARE(sources->queryParameter("guideSource"), std::nullopt);
        const auto cont = route_table::match("/login/forgot/continue");
        QVERIFY(cont);
        // value_or turns the absent email into an empty QString.
        QCOMPARE(cont->queryParameter("email").value_or(QString()), QString());
    }

    // The parent is not always the path one segment up. The client page goes back to
    // /settings/user-setup and skips client-management. The query is dropped, and top routes have
    // none, which reads here as the empty string.
    void goingBackLeadsToTheParentRoute_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("parent");
        QTest::newRow("settings page") << "/settings/reports-setup?x=1"
                                       << "/settings";
        QTest::newRow("source page") << "/settings/sources-setup/source/jira"
                                     << "/settings/sources-setup";
        QTest::newRow("client page") << "/settings/user-setup/client-management/7"
                                     << "/settings/user-setup";
        QTest::newRow("password continue") << "/login/forgot/continue?email=a"
                                           << "/login/forgot";
        QTest::newRow("chat has none") << "/chat"
                                       << "";
        QTest::newRow("hub has none") << "/settings"
                                      << "";
    }
    void goingBackLeadsToTheParentRoute() {
        QFETCH(QString, location);
        QFETCH(QString, parent);
        const auto found = route_table::match(location);
        QVERIFY(found);
        // An absent parentLocation compares as the empty string, which is how the rows write
        // "none".
        QCOMPARE(found->parentLocation.value_or(QString()), parent);
    }

    // The routes whose pages a shell's stack holds for a location, with the paths they stand
    // for: a trailing slash or an escape names the same page, and only the last has the query.
    void theWayRunsFromTheTopToTheMatch_data() {
        // Each row lists the paths of the way, from the top route to the matched one.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("paths");
        // The location's trailing slash is gone from the last path, and every route from /settings
        // down is listed.
        QTest::newRow("site page") << "/settings/sources-setup/sharepoint/sharepoint-addition/"
                                   << QStringList{"/settings", "/settings/sources-setup",
                                                  "/settings/sources-setup/sharepoint",
                                                  "/settings/sources-setup/sharepoint/"
                                                  "sharepoint-addition"};
        // The last path keeps the parameter escaped as in the location (%40). The query x=1
        // appears in no path.
        QTest::newRow("escaped parameter")
            << "/settings/reset-password/continue/a%40b.example?x=1"
            << QStringList{"/settings", "/settings/reset-password",
                           "/settings/reset-password/continue/a%40b.example"};
        QTest::newRow("signed out")
            << "/login/forgot/continue?email=a"
            << QStringList{"/login", "/login/forgot", "/login/forgot/continue"};
        // A top route gives a way with a single step.
        QTest::newRow("top route") << "/chat?x=1" << QStringList{"/chat"};
    }
    void theWayRunsFromTheTopToTheMatch() {
        QFETCH(QString, location);
        QFETCH(QStringList, paths);
        const auto found = route_table::match(location);
        QVERIFY(found);
        // way takes the match and returns one RouteMatch per route from the top down, ending at
        // the match itself.
        const QList<RouteMatch> way = route_table::way(*found);
        QStringList actual;
        for (const RouteMatch& step : way)
            actual.append(step.path);
        QCOMPARE(actual, paths);
        // Only the last step carries the match's query; the loop below requires that every earlier
        // step has an empty one.
        QCOMPARE(way.last().query, found->query);
        for (qsizetype i = 0; i + 1 < way.size(); ++i)
            QVERIFY(way[i].query.isEmpty());
    }

    // A route built from outside text ends at that route with that text, however it reads.
    void namedRoutesKeepTheirParameters_data() {
        // Each row gives a route name, one parameter name and a raw value to build that route
        // from.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        // The value holds slashes and .. segments. The built location must still match
        // clientManagement and return the whole text as clientId.
        QTest::newRow("client id with a path") << "clientManagement"
                                               << "clientId"
                                               << "7/../../chat";
        // The ? and & must not begin a query: the match must report clientManagement, the whole
        // text as the parameter, and an empty query.
        QTest::newRow("client id with a query") << "clientManagement"
                                                << "clientId"
                                                << "7?x=1&y";
        // Text that looks like escapes, including the invalid %zz, and a # must come back exactly
        // as given.
        QTest::newRow("client id with escapes") << "clientManagement"
                                                << "clientId"
                                                << "%2F%zz#";
        // A plus, a slash and an at sign in an address must survive the round trip as well.
        QTest::newRow("e-mail address") << "resetPasswordContinue"
                                        << "email"
                                        << "a+b/c@d.example";
    }
    void namedRoutesKeepTheirParameters() {
        QFETCH(QString, name);
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        // locationOf builds a location from a route name and a map of parameter values; match must
        // then give back the same name, the exact value and no query.
        const QString location = route_table::locationOf(name, {{parameter, value}});
        const auto found = route_table::match(location);
        QVERIFY(found);
        QCOMPARE(found->name, name);
        QCOMPARE(found->pathParameter(parameter), value);
        QVERIFY(found->query.isEmpty());
    }

    // Characters with a meaning in a query (+, &, =, space and #) are escaped by build and read
    // back by match to the original value.
    void builtLocationsDecodeToTheirValues() {
        const QString value = QStringLiteral("a+b&c=d e@f.com#x");
        const QString location =
            route_location::build("/login/forgot/continue", {{"email", value}});
        const auto found = route_table::match(location);
        QVERIFY(found);
        QCOMPARE(found->queryParameter("email"), value);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since the tests use no widgets.
QTEST_GUILESS_MAIN(TestRouteRedirects)
#include "test_route_redirects.moc"
