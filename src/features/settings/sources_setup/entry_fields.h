#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

// Lenient readers for the entries of the sources' lists, which are shown as they come: a
// member of another type than expected reads as missing instead of failing the list.
namespace entry_fields {

// The member when it is a text; nothing when the entry is not an object, or the member is
// missing, null or of another type.
std::optional<QString> text(const Json& entry, const char* key);
// The identifier an action needs: a non-empty text, or a whole number written as text.
std::optional<QString> id(const Json& entry, const char* key);
// True only when the member is the boolean true.
bool flag(const Json& entry, const char* key);
// The name shown for an entry: its text when it has a non-empty one, else "(unnamed)".
QString name(const Json& entry, const char* key);

inline const QString kUnnamed = QStringLiteral("(unnamed)");

} // namespace entry_fields
