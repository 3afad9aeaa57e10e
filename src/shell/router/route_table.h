#pragma once

#include "shell/router/route_match.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One row of the route table. Paths are full paths; ":name" is a path parameter standing for
// one non-empty segment.
struct RouteDefinition {
    QString path;
    QString name;
    QList<RouteShell> shells;
    QString parentPath; // empty for top-level routes
};

namespace route_table {

// Every route with a screen, in table order. "/" has no screen: the redirects resolve it.
const QList<RouteDefinition>& routes();

// The first route whose path matches the location's path; nothing when none does.
std::optional<RouteMatch> match(const QString& location);

// The location of the named route, its path parameters filled in and the query appended, every
// value encoded so that it decodes back to the same text: an id holding "/", "?", "#" or "%"
// stays one parameter and changes nothing else. Names are the table's; an unknown one is "/".
QString locationOf(const QString& name, const QHash<QString, QString>& parameters,
                   const QList<QPair<QString, QString>>& query = {});

// The routes on the way from the top of the table to the matched one, the top first and the
// match itself last; those above it are matched on their own paths, without a query.
QList<RouteMatch> way(const RouteMatch& target);

} // namespace route_table
