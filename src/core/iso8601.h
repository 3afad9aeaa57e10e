#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Parses the ISO 8601 forms the service sends: a date, optionally a time ("T" or a blank
// between), fractions of a second, and "Z" or an offset. Without a zone the time is local.
std::optional<QDateTime> parseIso8601(const QString& text);
