/*
 * Reads the all-clients JSON text as SAX events and builds the Client list directly. Each open
 * container pushes a Frame naming its level (root, clients list, client, tenancies list, tenancy
 * or skipped), and each key chooses which field the next value fills. Values are stored with the
 * Kind they came as, so when a client or tenancy closes, its error() can apply Client::fromJson's
 * rules in the same order. The first failure is kept and raised by take() after the whole text has
 * parsed. Identifier members that arrive as containers are rebuilt with a TreeBuilder and kept as
 * their JSON text.
 */
#include "core/client_list_reader.h"

#include "core/app_error.h"
#include "core/json_tree_builder.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// What a member's value was, as far as the records' rules tell apart.
enum class Kind { missing, null, boolean, integer, floating, text, object, array };

// A missing member reads as null, and integers and floats both read as number, matching the names
// the tree reader's errors use.
const char* typeName(Kind kind) {
    switch (kind) {
    case Kind::missing:
    case Kind::null:
        return "null";
    case Kind::boolean:
        return "boolean";
    case Kind::integer:
    case Kind::floating:
        return "number";
    case Kind::text:
        return "string";
    case Kind::object:
        return "object";
    case Kind::array:
        return "array";
    }
    // Reached only for a value outside the enum; it keeps every path returning.
    return "null";
}

// The errors of the rules, worded as the tree readers word them.
QString mustBe(const char* key, const char* expected) {
    // Example: mustBe("email", "a text") gives TypeError: member "email" must be a text.
    return QStringLiteral("TypeError: member \"%1\" must be %2")
        .arg(QLatin1String(key), QLatin1String(expected));
}
// Example: an array inside the clients list gives TypeError: "list element" must be an object, not
// array.
QString wrongType(const char* key, const char* expected, Kind kind) {
    return QStringLiteral("TypeError: \"%1\" must be %2, not %3")
        .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(typeName(kind)));
}

// Kind::missing stays when the key never appeared, and the rules reject it like any other wrong
// kind.
struct TextMember {
    Kind kind = Kind::missing;
    QString value;
};
struct FlagMember {
    Kind kind = Kind::missing;
    bool value = false;
};
struct IntegerMember {
    Kind kind = Kind::missing;
    qint64 value = 0;
};

struct TenancyState {
    TextMember keyword;
    // Starts as the text null, so a missing or null foreign_tenant_id yields "null". Any other
    // value replaces it with its text form, e.g. true gives "true".
    QString tenantId = QStringLiteral("null");
    TextMember tenantName;

    // foreign_tenant_id has no rule because every value becomes text. The keyword is checked
    // first, so when both are wrong the keyword error wins.
    std::optional<QString> error() const {
        if (keyword.kind != Kind::text)
            return mustBe("datasource_keyword", "a text");
        if (tenantName.kind != Kind::text)
            return mustBe("foreign_tenant_name", "a text");
        return std::nullopt;
    }
};

// Collects one client object while it is open; open() resets it to defaults for each new client.
struct ClientState {
    QString profileId = QStringLiteral("null");
    FlagMember isActive;
    TextMember firstName;
    TextMember lastName;
    TextMember email;
    Kind tenanciesKind = Kind::missing;
    QList<Tenancy> tenancies;
    std::optional<Kind> tenancyElement;  // the first element of "tenancies" that is no object
    std::optional<QString> tenancyError; // the first tenancy that breaks a rule
    IntegerMember tenancyCount;
    FlagMember hasAllPermissions;

    // The first rule broken, in the order Client::fromJson checks them.
    std::optional<QString> error() const {
        // user_profile_id has no rule here because every value yields some text.
        if (isActive.kind != Kind::boolean)
            return mustBe("is_active", "true or false");
        for (const auto& [member, key] :
             {std::pair{&firstName, "first_name"}, std::pair{&lastName, "last_name"},
              std::pair{&email, "email"}}) {
            if (member->kind != Kind::text)
                return mustBe(key, "a text");
        }
        if (tenanciesKind != Kind::array)
            return mustBe("tenancies", "a list");
        // A non-object element of tenancies is reported before any tenancy's own error, even when
        // it comes later in the list, as a check of the whole list's element types would.
        if (tenancyElement)
            return wrongType("list element", "an object", *tenancyElement);
        if (tenancyError)
            return tenancyError;
        if (tenancyCount.kind != Kind::integer)
            return mustBe("tenancy_count", "an integer");
        if (hasAllPermissions.kind != Kind::boolean)
            return mustBe("has_all_permissions", "true or false");
        return std::nullopt;
    }

    // Copies the values out even when error() failed; the reader's take() throws before such a
    // list is used.
    Client take() {
        return {profileId,   isActive.value, firstName.value,    lastName.value,
                email.value, tenancies,      tenancyCount.value, hasAllPermissions.value};
    }
};

// The reader's events turned into clients. Containers are followed by a stack of frames; what
// no rule reads is skipped without being kept.
class ClientListReader : public nlohmann::json_sax<Json> {
public:
    // Raises failures in the tree reader's order: root type, then the clients member, a non-object
    // element, then the first bad client. Because these checks run after parsing, a non-object
    // element wins even when it follows a bad client.
    QList<Client> take() {
        if (m_rootKind != Kind::object)
            throw DataError(wrongType("value", "an object", m_rootKind));
        if (m_clientsKind != Kind::array)
            throw DataError(mustBe("clients", "a list"));
        if (m_clientElement)
            throw DataError(wrongType("list element", "an object", *m_clientElement));
        if (m_clientError)
            throw DataError(*m_clientError);
        return std::move(m_clients);
    }

    // While a container identifier is being captured, every event goes to the capture builder;
    // each handler below forwards the same way.
    bool null() override { return m_capture ? m_capture->null() : plain(Kind::null, "null"); }
    bool boolean(bool value) override {
        if (m_capture)
            return m_capture->boolean(value);
        // Booleans fill is_active or has_all_permissions; anywhere else plain() lets an identifier
        // take "true" or "false".
        if (FlagMember* flag = flagMember()) {
            *flag = {Kind::boolean, value};
            return true;
        }
        return plain(Kind::boolean, value ? "true" : "false");
    }
    bool number_integer(number_integer_t value) override {
        if (m_capture)
            return m_capture->number_integer(value);
        // Both integer events meet in integer(). The unsigned one is cast to qint64 for
        // tenancy_count, while an identifier gets the digits of the unsigned value itself.
        return integer(value, std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (m_capture)
            return m_capture->number_unsigned(value);
        return integer(static_cast<qint64>(value), std::to_string(value));
    }
    bool number_float(number_float_t value, const string_t& raw) override {
        if (m_capture)
            return m_capture->number_float(value, raw);
        // A float never satisfies tenancy_count; an identifier gets its dump text, e.g. 1.5
        // becomes "1.5".
        return plain(Kind::floating, Json(value).dump());
    }
    bool string(string_t& value) override {
        if (m_capture)
            return m_capture->string(value);
        // Converted once; a text field takes it first, then an identifier, else its kind is noted
        // where a rule reads it.
        const QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        if (TextMember* member = textMember()) {
            *member = {Kind::text, text};
            return true;
        }
        if (QString* id = identifierMember()) {
            *id = text;
            return true;
        }
        return mismatch(Kind::text);
    }
    bool binary(binary_t& value) override {
        // Binary values are handled as null.
        return m_capture ? m_capture->binary(value) : plain(Kind::null, "null");
    }

    bool start_object(std::size_t) override { return open(Kind::object); }
    bool start_array(std::size_t) override { return open(Kind::array); }
    bool end_object() override { return close(Kind::object); }
    bool end_array() override { return close(Kind::array); }

    bool key(string_t& name) override {
        if (m_capture)
            return m_capture->key(name);
        if (m_frames.empty())
            return true;
        Frame& frame = m_frames.back();
        // Keys are matched only at the levels that read them; any other key gives Member::other,
        // so its value falls through to mismatch and leaves nothing.
        frame.member = memberOf(frame.what, name);
        // Resetting first makes a repeated key's later value win, as the tree keeps it.
        if (frame.member != Member::other)
            resetMember(frame);
        return true;
    }

    // Throws instead of returning false, so the library's own error text reaches the message with
    // the same prefix readClients uses.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(error.what()));
    }

private:
    enum class What { root, clients, client, tenancies, tenancy, skipped };
    enum class Member {
        other,
        clients,
        profileId,
        isActive,
        firstName,
        lastName,
        email,
        tenancies,
        tenancyCount,
        hasAllPermissions,
        keyword,
        tenantId,
        tenantName
    };
    struct Frame {
        What what;
        Member member = Member::other; // the member whose value comes next, in an object
    };

    // The same name at another level, e.g. email inside a tenancy, is Member::other.
    static Member memberOf(What what, const std::string& name) {
        const auto is = [&name](const char* key) {
            return name == key;
        };
        if (what == What::root)
            return is("clients") ? Member::clients : Member::other;
        if (what == What::client) {
            for (const auto& [key, member] :
                 {std::pair{"user_profile_id", Member::profileId},
                  std::pair{"is_active", Member::isActive},
                  std::pair{"first_name", Member::firstName},
                  std::pair{"last_name", Member::lastName}, std::pair{"email", Member::email},
                  std::pair{"tenancies", Member::tenancies},
                  std::pair{"tenancy_count", Member::tenancyCount},
                  std::pair{"has_all_permissions", Member::hasAllPermissions}}) {
                if (is(key))
                    return member;
            }
        }
        if (what == What::tenancy) {
            if (is("datasource_keyword"))
                return Member::keyword;
            if (is("foreign_tenant_id"))
                return Member::tenantId;
            if (is("foreign_tenant_name"))
                return Member::tenantName;
        }
        return Member::other;
    }

    // A member named again takes the last value, as the tree keeps it.
    void resetMember(const Frame& frame) {
        switch (frame.member) {
        // Clearing the errors too means a bad element in an earlier clients member cannot fail the
        // answer once a later one replaces it.
        case Member::clients:
            m_clientsKind = Kind::missing;
            m_clients.clear();
            m_clientElement.reset();
            m_clientError.reset();
            break;
        case Member::profileId:
            m_client.profileId = QStringLiteral("null");
            break;
        case Member::tenancies:
            m_client.tenanciesKind = Kind::missing;
            m_client.tenancies.clear();
            m_client.tenancyElement.reset();
            m_client.tenancyError.reset();
            break;
        case Member::tenantId:
            m_tenancy.tenantId = QStringLiteral("null");
            break;
        default:
            break; // the others are replaced whole by their next value
        }
    }

    // With no frames open, current() is other and currentWhat() is skipped, so no field matches a
    // root value.
    Member current() const { return m_frames.empty() ? Member::other : m_frames.back().member; }
    What currentWhat() const { return m_frames.empty() ? What::skipped : m_frames.back().what; }

    // The frame's level and its pending member together pick the field; text fields exist only in
    // a client or a tenancy.
    TextMember* textMember() {
        if (currentWhat() == What::client) {
            switch (current()) {
            case Member::firstName:
                return &m_client.firstName;
            case Member::lastName:
                return &m_client.lastName;
            case Member::email:
                return &m_client.email;
            default:
                return nullptr;
            }
        }
        if (currentWhat() == What::tenancy && current() == Member::keyword)
            return &m_tenancy.keyword;
        if (currentWhat() == What::tenancy && current() == Member::tenantName)
            return &m_tenancy.tenantName;
        return nullptr;
    }
    FlagMember* flagMember() {
        if (currentWhat() != What::client)
            return nullptr;
        if (current() == Member::isActive)
            return &m_client.isActive;
        if (current() == Member::hasAllPermissions)
            return &m_client.hasAllPermissions;
        return nullptr;
    }
    // Identifiers accept any value: strings directly, and other values as their text form.
    QString* identifierMember() {
        if (currentWhat() == What::client && current() == Member::profileId)
            return &m_client.profileId;
        if (currentWhat() == What::tenancy && current() == Member::tenantId)
            return &m_tenancy.tenantId;
        return nullptr;
    }

    // Only tenancy_count keeps an integer as a number; elsewhere the integer is text for an
    // identifier or a noted mismatch.
    bool integer(qint64 value, const std::string& textForm) {
        if (currentWhat() == What::client && current() == Member::tenancyCount) {
            m_client.tenancyCount = {Kind::integer, value};
            return true;
        }
        return plain(Kind::integer, textForm);
    }

    // Any other plain value: its text form where an identifier takes it, else a mismatch.
    bool plain(Kind kind, const std::string& textForm) {
        // A null foreign_tenant_id becomes "null" here, the same text a missing one keeps.
        if (QString* id = identifierMember()) {
            *id = QString::fromStdString(textForm);
            return true;
        }
        return mismatch(kind);
    }

    // A value of a kind that its place does not ask for, or one that no rule reads: its kind is
    // noted where a rule looks at it.
    bool mismatch(Kind kind) {
        // A scalar document sets the root kind: for the text 5, take() reports "value" must be an
        // object, not number.
        if (m_frames.empty()) {
            m_rootKind = kind;
            return true;
        }
        switch (currentWhat()) {
        case What::root:
            if (current() == Member::clients)
                m_clientsKind = kind;
            break;
        case What::clients:
            // Only the first bad element is kept, so the error names the earliest one.
            if (!m_clientElement)
                m_clientElement = kind;
            break;
        case What::tenancies:
            if (!m_client.tenancyElement)
                m_client.tenancyElement = kind;
            break;
        // A wrong kind in a read member is recorded for error(); members no rule reads leave
        // nothing.
        case What::client:
            if (current() == Member::tenancies)
                m_client.tenanciesKind = kind;
            else if (TextMember* member = textMember())
                *member = {kind, {}};
            else if (FlagMember* flag = flagMember())
                *flag = {kind, false};
            else if (current() == Member::tenancyCount)
                m_client.tenancyCount = {kind, 0};
            break;
        case What::tenancy:
            if (TextMember* member = textMember())
                *member = {kind, {}};
            break;
        case What::skipped:
            break;
        }
        return true;
    }

    bool open(Kind kind) {
        // The depth counts open frames, captured levels and the new container, so nesting inside a
        // capture is limited too.
        json::requireDepth(m_frames.size() + std::size_t(m_captureDepth) + 1);
        const auto openIn = [kind](json::TreeBuilder& tree) {
            return kind == Kind::object ? tree.start_object(0) : tree.start_array(0);
        };
        if (m_capture) {
            ++m_captureDepth;
            return openIn(*m_capture);
        }
        // An identifier that is a container reads as its JSON text: kept whole for that.
        if (identifierMember()) {
            // The capture starts at depth 1; nested containers only raise m_captureDepth, and
            // close() turns the capture into text when it returns to zero.
            m_capture.emplace();
            m_captureDepth = 1;
            return openIn(*m_capture);
        }
        const What parent = currentWhat();
        const Member member = current();
        What what = What::skipped;
        // An array root gets a skipped frame, so its contents are ignored and take() fails on
        // m_rootKind.
        if (m_frames.empty()) {
            m_rootKind = kind;
            if (kind == Kind::object)
                what = What::root;
        } else if (parent == What::root && member == Member::clients && kind == Kind::array) {
            m_clientsKind = Kind::array;
            what = What::clients;
        } else if (parent == What::clients && kind == Kind::object) {
            // Each client starts from defaults, so absent members stay Kind::missing.
            m_client = {};
            what = What::client;
        } else if (parent == What::client && member == Member::tenancies && kind == Kind::array) {
            m_client.tenanciesKind = Kind::array;
            what = What::tenancies;
        } else if (parent == What::tenancies && kind == Kind::object) {
            m_tenancy = {};
            what = What::tenancy;
        } else {
            // The container's kind is noted against the current frame before its own frame is
            // pushed; the skipped frame then hides everything inside it.
            mismatch(kind);
        }
        // Every container opened outside a capture pushes exactly one frame, which close() pops.
        m_frames.push_back({what});
        return true;
    }

    bool close(Kind kind) {
        if (m_capture) {
            const bool ok = kind == Kind::object ? m_capture->end_object() : m_capture->end_array();
            // At zero, the frame on top is still the identifier's owner, so identifierMember()
            // finds the field. Example: a foreign_tenant_id of {"a":1} becomes the text {"a":1}.
            if (--m_captureDepth == 0) {
                const std::string text = m_capture->take().dump();
                m_capture.reset();
                if (QString* id = identifierMember())
                    *id = QString::fromStdString(text);
            }
            return ok;
        }
        const What what = m_frames.back().what;
        m_frames.pop_back();
        if (what == What::client) {
            // Only the first failing client's error is kept. The client is still appended, but
            // take() throws whenever an error is set.
            if (const std::optional<QString> error = m_client.error(); error && !m_clientError)
                m_clientError = error;
            m_clients.append(m_client.take());
        } else if (what == What::tenancy) {
            // A failing tenancy is not added, and only the client's first tenancy error is kept.
            if (const std::optional<QString> error = m_tenancy.error()) {
                if (!m_client.tenancyError)
                    m_client.tenancyError = error;
            } else {
                m_client.tenancies.append(
                    {m_tenancy.keyword.value, m_tenancy.tenantId, m_tenancy.tenantName.value});
            }
        }
        return true;
    }

    std::vector<Frame> m_frames;
    Kind m_rootKind = Kind::missing;
    Kind m_clientsKind = Kind::missing;
    QList<Client> m_clients;
    std::optional<Kind> m_clientElement;
    std::optional<QString> m_clientError;
    ClientState m_client;
    TenancyState m_tenancy;
    // Set only while an identifier container is being rebuilt; m_captureDepth counts its open
    // levels.
    std::optional<json::TreeBuilder> m_capture;
    int m_captureDepth = 0;
};

} // namespace

QList<Client> readClients(const QString& allClientsText) {
    ClientListReader reader;
    try {
        // The QString becomes UTF-8 text before parsing.
        Json::sax_parse(allClientsText.toStdString(), &reader);
    } catch (const Json::exception& e) {
        // Library exceptions get the same FormatException prefix as parse_error; a DataError
        // thrown by the reader passes through unchanged.
        throw DataError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()));
    }
    // Runs only after the whole text has parsed, so a syntax error anywhere wins over any rule
    // error.
    return reader.take();
}
