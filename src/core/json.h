#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

// Service data keeps member order and the integer/float distinction, so it is held as ordered
// JSON throughout; QJsonObject would sort the keys.
using Json = nlohmann::ordered_json;

namespace json {

// How deep an answer may nest. No real answer comes near it; past it, an answer is malformed,
// so that nothing that walks a tree (copies, comparisons, the readers of records) can run out
// of stack on one.
inline constexpr std::size_t kMaxDepth = 256;

// Parses JSON text; malformed text, or text nested deeper than kMaxDepth, raises DataError.
Json parse(const QString& text);
// The same from UTF-8 bytes (invalid UTF-8 inside a string is malformed), without first making
// a copy of the text.
Json parseUtf8(QByteArrayView utf8);
// Raises DataError when a container opened at this depth (1 for the outermost) is too deep.
void requireDepth(std::size_t depth);

QString toQString(const std::string& utf8);
std::string toStd(const QString& text);

// Each raises DataError naming what was expected when the value has another form.
const Json& requireObject(const Json& value);
const Json& requireMember(const Json& object, const char* key);
QString requireText(const Json& object, const char* key);
// The member's text, or nothing when it is missing or null.
std::optional<QString> optionalText(const Json& object, const char* key);
// The value must be a list of objects; each element is copied.
Json requireListOfObjects(const Json& value);

// How a value reads as text: a string as itself, anything else as its JSON form ("null", "42",
// "true").
QString textForm(const Json& value);
// The text form of a member, or nothing when it is missing or null.
std::optional<QString> memberTextForm(const Json& object, const char* key);

QByteArray serialize(const Json& value);

} // namespace json
