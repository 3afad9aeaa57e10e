#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The frames that the route table puts around groups of pages, outermost first.
enum class RouteShell { signedOut, signedIn, settings };

// A location matched against the route table: the route and the inputs its page receives.
struct RouteMatch {
    QString name; // the route's name ("chat", "dataSourceSettings")
    QString location;
    // The route's own full path with its parameters, without the query: what a page kept in a
    // shell's stack stands for.
    QString path;
    QList<RouteShell> shells;
    QHash<QString, QString> pathParameters; // decoded
    QList<QPair<QString, QString>> query;   // decoded
    // Where going back leads: the parent route with this match's path parameters.
    std::optional<QString> parentLocation;

    QString pathParameter(const QString& key) const { return pathParameters.value(key); }
    std::optional<QString> queryParameter(const QString& key) const;
    // A query flag is set only by the exact text "true".
    bool queryFlag(const QString& key) const;
};
