/*
 * Holds the route table and matches locations against it. match() compares the location's path
 * segment by segment with each row's pattern in table order and returns the first fit, with
 * decoded parameters, its query, and a parent location made by filling the same parameters into
 * the parent pattern. locationOf() goes the other way, encoding parameters into a named route's
 * pattern, and way() climbs the parent locations from a match to the top of the table.
 */
#include "shell/router/route_table.h"

#include "shell/router/route_location.h"

#include <QUrl>

namespace route_table {

namespace {

using enum RouteShell;

const QString kSettings = QStringLiteral("/settings");
const QString kSources = QStringLiteral("/settings/sources-setup");

// match() takes the first row that fits, so a parameter row placed before a literal row with the
// same number of segments would hide it. A parentPath is filled from the child's parameters, so it
// may use only names its child's path has; any other comes out as an empty segment.
QList<RouteDefinition> buildRoutes() {
    const QList<RouteShell> none;
    const QList<RouteShell> out{signedOut};
    const QList<RouteShell> in{signedIn};
    const QList<RouteShell> settingsShells{signedIn, settings};
    const auto s = [](const char* text) {
        return QString::fromLatin1(text);
    };
    return {
        {s("/splash"), s("splash"), none, {}},
        {s("/tray-chat"), s("trayChat"), none, {}},
        {s("/logo"), s("logo"), none, {}},
        {s("/login"), s("login"), out, {}},
        {s("/login/forgot"), s("forgotPassword"), out, s("/login")},
        {s("/login/forgot/continue"), s("forgotPasswordContinue"), out, s("/login/forgot")},
        {s("/login/verify"), s("verifyAccount"), out, s("/login")},
        {s("/chat"), s("chat"), in, {}},
        {kSettings, s("settings"), in, {}},
        {s("/settings/company-profile"), s("companyProfile"), settingsShells, kSettings},
        {s("/settings/setup-guide"), s("setupGuide"), settingsShells, kSettings},
        {s("/settings/reports-setup"), s("reportsSetup"), settingsShells, kSettings},
        {kSources, s("sourcesSetup"), settingsShells, kSettings},
        {s("/settings/sources-setup/source/:key"), s("dataSourceSettings"), settingsShells,
         kSources},
        {s("/settings/sources-setup/sharepoint"), s("sharepointSettings"), settingsShells,
         kSources},
        {s("/settings/sources-setup/sharepoint/sharepoint-addition"), s("sharepointSiteAddition"),
         settingsShells, s("/settings/sources-setup/sharepoint")},
        {s("/settings/sources-setup/xero-multi-tenant"), s("xeroMultiTenant"), settingsShells,
         kSources},
        {s("/settings/sources-setup/qb-multi-tenant"), s("qbMultiTenant"), settingsShells,
         kSources},
        {s("/settings/sources-setup/google-drive"), s("googleDriveSettings"), settingsShells,
         kSources},
        {s("/settings/sources-setup/google-drive/google-drive-picker"), s("googleDrivePicker"),
         settingsShells, s("/settings/sources-setup/google-drive")},
        {s("/settings/user-setup"), s("userSetup"), settingsShells, kSettings},
        {s("/settings/user-setup/client-management/:clientId"), s("clientManagement"),
         settingsShells, s("/settings/user-setup")},
        {s("/settings/user-permissions"), s("userPermissions"), settingsShells, kSettings},
        {s("/settings/cache-status"), s("cacheStatus"), settingsShells, kSettings},
        {s("/settings/cache-status/browse"), s("sharepointBrowser"), settingsShells,
         s("/settings/cache-status")},
        {s("/settings/reset-password"), s("resetPasswordStart"), settingsShells, kSettings},
        {s("/settings/reset-password/continue/:email"), s("resetPasswordContinue"), settingsShells,
         s("/settings/reset-password")},
    };
}

// Examples: "/" gives one empty segment, kept because it is the only one; "/chat/" gives "chat";
// "/settings/cache-status" gives "settings" and "cache-status".
QStringList segmentsOf(const QString& path) {
    QStringList segments = path.split(QLatin1Char('/'));
    segments.removeFirst(); // before the leading slash
    if (segments.size() > 1 && segments.last().isEmpty())
        segments.removeLast(); // a trailing slash names the same page
    return segments;
}

// Matches the raw (still encoded) segments; parameters are decoded on the way out.
std::optional<QHash<QString, QString>> matchPath(const QString& pattern, const QString& path) {
    const QStringList want = segmentsOf(pattern);
    const QStringList have = segmentsOf(path);
    // Counts must be equal, so "/settings/user-setup/client-management" with no id matches no
    // route.
    if (want.size() != have.size())
        return std::nullopt;
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // A parameter takes any non-empty raw segment and is decoded only after the split, so an
        // encoded "%2F" stays inside it: ".../continue/a%2Bb%40c" gives the email "a+b@c". Literal
        // segments are compared still encoded.
        if (want[i].startsWith(QLatin1Char(':'))) {
            if (have[i].isEmpty())
                return std::nullopt;
            parameters.insert(want[i].mid(1), route_location::decode(have[i]));
        } else if (want[i] != have[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

// Every parameter is percent-encoded, so an id "a/b" becomes ".../client-management/a%2Fb" and
// stays one segment; an absent key gives an empty segment.
QString substitute(const QString& pattern, const QHash<QString, QString>& parameters) {
    QStringList segments = pattern.split(QLatin1Char('/'));
    for (QString& segment : segments) {
        if (segment.startsWith(QLatin1Char(':')))
            segment =
                QString::fromLatin1(QUrl::toPercentEncoding(parameters.value(segment.mid(1))));
    }
    return segments.join(QLatin1Char('/'));
}

} // namespace

const QList<RouteDefinition>& routes() {
    // Built once, on first use, and shared by every later lookup.
    static const QList<RouteDefinition> table = buildRoutes();
    return table;
}

// A linear search by name, taking the first row with that name.
QString locationOf(const QString& name, const QHash<QString, QString>& parameters,
                   const QList<QPair<QString, QString>>& query) {
    for (const RouteDefinition& route : routes()) {
        if (route.name == name)
            return route_location::build(substitute(route.path, parameters), query);
    }
    // An unknown name asserts in debug builds; without asserts it falls back to "/", which the
    // redirects then resolve by the sign-in state.
    Q_ASSERT_X(false, "route_table::locationOf", qPrintable(name));
    return QStringLiteral("/");
}

std::optional<RouteMatch> match(const QString& location) {
    const QString path = route_location::pathOf(location);
    // An empty or relative path matches nothing, just like a path that fits no row.
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const RouteDefinition& route : routes()) {
        auto parameters = matchPath(route.path, path);
        if (!parameters)
            continue;
        RouteMatch found;
        found.name = route.name;
        found.location = location;
        found.shells = route.shells;
        // The path is rebuilt from the pattern, so it leaves out query and fragment and drops a
        // trailing slash: "/chat/?x=1" gives "/chat".
        found.path = substitute(route.path, *parameters);
        found.query = route_location::queryOf(location);
        // Top-level rows leave parentLocation empty, which is where backLocation() and way() stop.
        if (!route.parentPath.isEmpty())
            found.parentLocation = substitute(route.parentPath, *parameters);
        found.pathParameters = std::move(*parameters);
        return found;
    }
    return std::nullopt;
}

// For "/settings/sources-setup/sharepoint/sharepoint-addition?x=1" this yields four matches:
// "/settings", "/settings/sources-setup", "/settings/sources-setup/sharepoint", then the target
// with its query; the parents are matched on bare paths, so they carry no query.
QList<RouteMatch> way(const RouteMatch& target) {
    QList<RouteMatch> steps{target};
    while (steps.first().parentLocation) {
        std::optional<RouteMatch> parent = match(*steps.first().parentLocation);
        // A parent location that matches no row ends the climb there, leaving the steps found so
        // far.
        if (!parent)
            break;
        steps.prepend(std::move(*parent));
    }
    return steps;
}

} // namespace route_table
