#include "core/json.h"

#include "core/app_error.h"

namespace json {

Json parse(const QString& text) {
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::exception& e) {
        throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()));
    }
}

QString toQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

namespace {
[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
    throw DataError(
        QStringLiteral("TypeError: \"%1\" must be %2, not %3")
            .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(value.type_name())));
}
} // namespace

const Json& requireObject(const Json& value) {
    if (!value.is_object())
        wrongType("value", "an object", value);
    return value;
}

const Json& requireMember(const Json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    if (it == object.end())
        throw DataError(QStringLiteral("TypeError: missing member \"%1\"").arg(QLatin1String(key)));
    return *it;
}

QString requireText(const Json& object, const char* key) {
    const Json& member = requireMember(object, key);
    if (!member.is_string())
        wrongType(key, "a text", member);
    return toQString(member.get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        wrongType(key, "a text", *it);
    return toQString(it->get_ref<const std::string&>());
}

Json requireListOfObjects(const Json& value) {
    if (!value.is_array())
        wrongType("value", "a list", value);
    for (const Json& element : value) {
        if (!element.is_object())
            wrongType("list element", "an object", element);
    }
    return value;
}

QString textForm(const Json& value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string&>());
    return toQString(value.dump());
}

std::optional<QString> memberTextForm(const Json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return textForm(*it);
}

QByteArray serialize(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

} // namespace json
