/*
 * Reads single members out of JSON list entries without throwing: text and flag give nothing or
 * false for a non-object entry, a missing member or a wrong type, id also accepts integers, and
 * name falls back to the shared unnamed text.
 */
#include "features/settings/sources_setup/entry_fields.h"

namespace entry_fields {

std::optional<QString> text(const Json& entry, const char* key) {
    if (!entry.is_object())
        return std::nullopt;
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

std::optional<QString> id(const Json& entry, const char* key) {
    // An empty text stops here with nothing; the integer check below runs only for members that
    // are not text.
    if (const auto value = text(entry, key))
        return value->isEmpty() ? std::nullopt : value;
    if (!entry.is_object())
        return std::nullopt;
    const auto it = entry.find(key);
    if (it != entry.end() && it->is_number_integer())
        return json::textForm(*it);
    return std::nullopt;
}

bool flag(const Json& entry, const char* key) {
    if (!entry.is_object())
        return false;
    const auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

QString name(const Json& entry, const char* key) {
    const auto value = text(entry, key);
    return value && !value->isEmpty() ? *value : kUnnamed;
}

} // namespace entry_fields
