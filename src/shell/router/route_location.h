#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A location as navigation uses it: the path, then optionally "?" and the query.
namespace route_location {

// The path part, without query or fragment.
QString pathOf(const QString& location);

// The query as decoded name/value pairs, in their order. "+" stays a plus sign: only percent
// escapes are decoded, so an e-mail address with a plus survives.
QList<QPair<QString, QString>> queryOf(const QString& location);

// Decodes percent escapes of one path segment or query component.
QString decode(const QString& component);

// Builds a location from a path and query items, escaping every value so that it decodes back
// to the same text.
QString build(const QString& path, const QList<QPair<QString, QString>>& query = {});

} // namespace route_location
