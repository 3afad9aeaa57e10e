#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Service data keeps member order and the integer/float distinction, so it is held as ordered
// JSON throughout; QJsonObject would sort the keys.
using Json = nlohmann::ordered_json;

namespace json {

// Parses JSON text; malformed text raises DataError.
Json parse(const QString& text);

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
