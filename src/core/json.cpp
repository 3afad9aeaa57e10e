/*
 * Builds a Json tree from SAX callbacks and adds typed readers that raise DataError. TreeBuilder
 * keeps a stack of open containers. key() picks the member slot, place() fills that slot or
 * appends to an array, or sets the root when nothing is open. close() turns the finished container
 * into a Json value and hands it to its parent. parseUtf8 drives the library's SAX parser over the
 * bytes and reports every failure as a DataError with a "FormatException" text. The require and
 * optional readers check member types before reading and name the key in the "TypeError" text.
 */
#include "core/json.h"

#include "core/app_error.h"
#include "core/json_tree_builder.h"

namespace json {

TreeBuilder::TreeBuilder() = default;
TreeBuilder::~TreeBuilder() = default;

// A repeated key keeps its first place and takes the last value, as the library's does.
bool TreeBuilder::key(string_t& name) {
    Open& object = m_open.back();
    auto& members = object.members;
    // Below kIndexFrom members a repeated name is found by a linear scan. From then on, a hash
    // index is built once from the members so far and is used for every later key.
    if (members.size() < kIndexFrom) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == name) {
                // The earlier value is dropped; the value that follows this key lands in the same
                // slot.
                members[i].second = nullptr;
                object.member = i;
                return true;
            }
        }
    } else {
        if (!object.index) {
            object.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i)
                object.index->emplace(members[i].first, i);
        }
        // A new name is entered with the position it is about to take. A name already there keeps
        // its first position, which the failed emplace returns.
        const auto [at, added] = object.index->emplace(name, members.size());
        if (!added) {
            members[at->second].second = nullptr;
            object.member = at->second;
            return true;
        }
    }
    // object.member tells place() which slot the next value fills.
    object.member = members.size();
    members.emplace_back(std::move(name), nullptr);
    return true;
}

bool TreeBuilder::parse_error(std::size_t, const std::string&,
                              const nlohmann::detail::exception& error) {
    // The DataError passes through parseUtf8, whose catch takes only the library's own exceptions.
    throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(error.what()));
}

bool TreeBuilder::place(Json&& value) {
    // With no container open, the value is the whole document.
    if (m_open.empty()) {
        m_root = std::move(value);
        return true;
    }
    Open& parent = m_open.back();
    if (parent.isObject)
        parent.members[parent.member].second = std::move(value);
    else
        parent.elements.push_back(std::move(value));
    return true;
}

bool TreeBuilder::open(bool isObject) {
    // The check comes before the push, so a document one level deeper than kMaxDepth fails as that
    // opening bracket is read.
    requireDepth(m_open.size() + 1);
    m_open.emplace_back();
    m_open.back().isObject = isObject;
    return true;
}

bool TreeBuilder::close() {
    // The container is moved out before it is popped, so place() below puts it into its parent,
    // which is now the back.
    Open finished = std::move(m_open.back());
    m_open.pop_back();
    if (!finished.isObject) {
        Json array = Json::array();
        // The gathered elements are moved into the array whole, not copied one by one.
        array.get_ref<Json::array_t&>() = std::move(finished.elements);
        return place(std::move(array));
    }
    Json object = Json::object();
    // Reserved to its size, the list never grows, so the members move into it.
    auto& entries = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    entries.reserve(finished.members.size());
    for (auto& [name, value] : finished.members)
        entries.emplace_back(std::move(name), std::move(value));
    return place(std::move(object));
}

void requireDepth(std::size_t depth) {
    if (depth > kMaxDepth)
        throw DataError(
            QStringLiteral("FormatException: the answer is nested deeper than %1 levels")
                .arg(kMaxDepth));
}

Json parseUtf8(QByteArrayView utf8) {
    TreeBuilder builder;
    try {
        // The builder receives every callback; a syntax error reaches parse_error.
        Json::sax_parse(utf8.begin(), utf8.end(), &builder);
    } catch (const Json::exception& e) {
        throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()));
    }
    return builder.take();
}

Json parse(const QString& text) {
    return parseUtf8(QByteArrayView(text.toUtf8()));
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
    // requireObject throws first, so find is only ever called on an object.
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
    // A member set to null reads as absent, the same as a missing one.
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
    // Any value that is not text keeps its JSON form: the number 3 gives "3", and true gives
    // "true".
    return toQString(value.dump());
}

std::optional<QString> memberTextForm(const Json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    // A null member gives nothing rather than the text "null".
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return textForm(*it);
}

QByteArray serialize(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

} // namespace json
