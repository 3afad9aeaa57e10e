/*
 * Each typed reader goes through present. It requires an object, finds the key and tests the value
 * with a predicate, raising DataError that names the member and the expected form. identifier
 * alone accepts any type or a missing member.
 */
#include "core/record_members.h"

#include "core/app_error.h"

namespace record_members {

namespace {

// The captureless lambdas passed as ok convert to this function pointer.
const Json& present(const Json& object, const char* key, bool ok(const Json&),
                    const char* expected) {
    const auto it = json::requireObject(object).find(key);
    // A null fails every predicate here, so it is reported like a wrong type.
    if (it == object.end() || !ok(*it))
        throw DataError(QStringLiteral("TypeError: member \"%1\" must be %2")
                            .arg(QLatin1String(key), QLatin1String(expected)));
    return *it;
}

} // namespace

QString text(const Json& object, const char* key) {
    const Json& value = present(
        object, key, [](const Json& v) { return v.is_string(); }, "a text");
    return json::toQString(value.get_ref<const std::string&>());
}

bool flag(const Json& object, const char* key) {
    return present(
               object, key, [](const Json& v) { return v.is_boolean(); }, "true or false")
        .get<bool>();
}

qint64 integer(const Json& object, const char* key) {
    return present(
               object, key, [](const Json& v) { return v.is_number_integer(); }, "an integer")
        .get<qint64>();
}

const Json& list(const Json& object, const char* key) {
    return present(
        object, key, [](const Json& v) { return v.is_array(); }, "a list");
}

QString identifier(const Json& object, const char* key) {
    const auto it = json::requireObject(object).find(key);
    // A missing key reads "null", the same text that a JSON null gives through textForm.
    return it == object.end() ? QStringLiteral("null") : json::textForm(*it);
}

} // namespace record_members
