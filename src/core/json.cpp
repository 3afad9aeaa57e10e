#include "core/json.h"

#include "core/app_error.h"
#include "core/json_tree_builder.h"

namespace json {

TreeBuilder::TreeBuilder() = default;
TreeBuilder::~TreeBuilder() = default;

// A repeated key keeps its first place and takes the last value, as the library's does.
bool TreeBuilder::key(string_t& name) {
    Open& object = m_open.back();
    auto& members = object.value->get_ref<Json::object_t&>();
    if (members.size() < kIndexFrom) {
        m_member = &members[name];
        return true;
    }
    // The members as the list they are, without the map's own look-ups.
    auto& entries = static_cast<Json::object_t::Container&>(members);
    if (!object.index) {
        object.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < entries.size(); ++i)
            object.index->emplace(entries[i].first, i);
    }
    const auto [at, added] = object.index->emplace(name, entries.size());
    if (added)
        entries.emplace_back(std::move(name), nullptr);
    m_member = &entries[at->second].second;
    return true;
}

bool TreeBuilder::parse_error(std::size_t, const std::string&,
                              const nlohmann::detail::exception& error) {
    throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(error.what()));
}

Json* TreeBuilder::slot(Json&& value) {
    if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
    }
    Json* parent = m_open.back().value;
    if (parent->is_array()) {
        parent->get_ref<Json::array_t&>().push_back(std::move(value));
        return &parent->get_ref<Json::array_t&>().back();
    }
    *m_member = std::move(value);
    return m_member;
}

bool TreeBuilder::place(Json&& value) {
    slot(std::move(value));
    return true;
}

bool TreeBuilder::open(Json&& container) {
    m_open.push_back({slot(std::move(container)), nullptr});
    return true;
}

bool TreeBuilder::close() {
    m_open.pop_back();
    return true;
}

Json parse(const QString& text) {
    TreeBuilder builder;
    try {
        Json::sax_parse(text.toStdString(), &builder);
    } catch (const Json::exception& e) {
        throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()));
    }
    return builder.take();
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
