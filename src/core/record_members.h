#pragma once

#include "core/json.h"

#include <QString>

// Strict member readers for the records of firm members and clients: a missing member, a null
// or a value of another type raises DataError naming the member.
namespace record_members {

QString text(const Json& object, const char* key);
bool flag(const Json& object, const char* key);
qint64 integer(const Json& object, const char* key);
const Json& list(const Json& object, const char* key);
// An identifier as text whatever its JSON type (42 becomes "42"); a missing one reads "null".
QString identifier(const Json& object, const char* key);

} // namespace record_members
