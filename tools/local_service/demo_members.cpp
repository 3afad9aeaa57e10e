/*
 * Keeps the demo firm's people, members and clients, in memory on the fake service and serves its
 * people routes. One Firm object, a child of the service found by name, is seeded on first use
 * from demoAccounts plus fixed extra people; every route here and demoPeopleIds share it. Each
 * route goes through a wrapper that needs a signed-in account and refuses clients, then hands the
 * firm and request to the handler. New people, from single adds, invites or a CSV, take ids from
 * one counter starting after 300.
 */
#include "local_service/demo_members.h"

#include "core/app_error.h"
#include "core/json.h"
#include "local_service/demo_accounts.h"
#include "support/fake_service.h"

#include <QList>

#include <optional>

namespace {

// A firm member as the user routes list it.
struct Member {
    int profileId;
    QString firstName;
    QString lastName;
    QString email;
    // 10 marks the lead, who cannot be removed and is left out of demoPeopleIds; new members get
    // 20, and demo accounts of type 30 are seeded as clients instead.
    int userType;
};

struct DemoTenancy {
    QString keyword;
    QString tenantId;
    QString name;
};

// A client of the firm with the accounts it may see.
struct DemoClient {
    int profileId;
    bool active;
    QString firstName;
    QString lastName;
    QString email;
    QList<DemoTenancy> tenancies;
    // Clients with this set, like inactive ones, are left out of demoPeopleIds.
    bool allPermissions;
};

// The accounts the firm's clients can be given: the demo Xero organisations and QuickBooks
// companies of the source pages.
const QList<DemoTenancy>& knownTenancies() {
    // Its order matters, because the seeded clients take entries 0, 1 and 2 by index.
    static const QList<DemoTenancy> tenancies = {
        {"xero", "2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f", "Harbour Joinery (NZ)"},
        {"xero", "7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d", "Harbour Joinery (AU)"},
        {"quickbooks", "9130354887123456", "Harbour Joinery Ltd"},
        {"quickbooks", "9130354887654321", "Harbour Joinery Trust"},
    };
    return tenancies;
}

// A known pair gets its known name; any other gets a made-up one, e.g. ("xero", "abc") becomes
// "Account abc".
DemoTenancy tenancy(const QString& keyword, const QString& tenantId) {
    for (const DemoTenancy& known : knownTenancies()) {
        if (known.keyword == keyword && known.tenantId == tenantId)
            return known;
    }
    return {keyword, tenantId, QStringLiteral("Account %1").arg(tenantId)};
}

// Kept on the service, where the firm's other demo data finds it.
struct Firm : QObject {
    QList<Member> members;
    QList<DemoClient> clients;
    // One counter for members and clients, so the first person added gets 301 and ids never repeat
    // in a run.
    int lastId = 300;

    static Firm& of(FakeService& service) {
        // Found by object name among the service's direct children and cast to Firm without a type
        // check, so no other child may carry that name.
        auto* firm =
            service.findChild<QObject*>(QStringLiteral("demoFirm"), Qt::FindDirectChildrenOnly);
        // The new Firm is owned by the service through its parent.
        return firm ? *static_cast<Firm*>(firm) : *new Firm(service);
    }

    explicit Firm(FakeService& service)
        : QObject(&service) {
        setObjectName(QStringLiteral("demoFirm"));
        // Demo accounts of type 30 become active clients with full permissions and two tenancies;
        // the rest become members with their own type.
        for (const DemoAccount& a : demoAccounts()) {
            if (a.userType == 30)
                clients.append({a.profileId,
                                true,
                                a.firstName,
                                a.lastName,
                                a.username,
                                {knownTenancies()[0], knownTenancies()[2]},
                                true});
            else
                members.append({a.profileId, a.firstName, a.lastName, a.username, a.userType});
        }
        // The fixed ids 103, 104, 202 and 203 stay below the counter's first id, 301.
        members.append({103, "Grace", "Okafor", "grace.okafor@northwind.example", 20});
        members.append({104, "Tomasz", "Nowak", "tomasz.nowak@northwind.example", 20});
        clients.append({202,
                        true,
                        "Daniel",
                        "Hughes",
                        "daniel@harbourjoinery.example",
                        {knownTenancies()[1]},
                        false});
        clients.append({203, false, "Mei", "Tan", "mei.tan@tanbakery.example", {}, false});
    }

    // Compares case-insensitively over both members and clients, so one address can't be given to
    // two people through the routes that check it.
    bool emailTaken(const QString& email) const {
        for (const Member& m : members) {
            if (m.email.compare(email, Qt::CaseInsensitive) == 0)
                return true;
        }
        for (const DemoClient& c : clients) {
            if (c.email.compare(email, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // The pointer points into clients and holds only until that list next changes.
    DemoClient* client(qint64 profileId) {
        for (DemoClient& c : clients) {
            if (c.profileId == profileId)
                return &c;
        }
        return nullptr;
    }
};

ScriptedResponse answer(int status, const Json& body) {
    return ScriptedResponse::json(status, QByteArray::fromStdString(body.dump()));
}

ScriptedResponse message(int status, const char* text) {
    return answer(status, {{"server_message", text}});
}

Json memberJson(const Member& m) {
    return {{"user_profile_id", m.profileId},
            {"first_name", json::toStd(m.firstName)},
            {"last_name", json::toStd(m.lastName)},
            {"email", json::toStd(m.email)},
            {"user_type", m.userType}};
}

Json clientJson(const DemoClient& c) {
    Json tenancies = Json::array();
    for (const DemoTenancy& t : c.tenancies)
        tenancies.push_back({{"datasource_keyword", json::toStd(t.keyword)},
                             {"foreign_tenant_id", json::toStd(t.tenantId)},
                             {"foreign_tenant_name", json::toStd(t.name)}});
    return {{"user_profile_id", c.profileId},         {"is_active", c.active},
            {"first_name", json::toStd(c.firstName)}, {"last_name", json::toStd(c.lastName)},
            {"email", json::toStd(c.email)},          {"tenancies", tenancies},
            {"tenancy_count", c.tenancies.size()},    {"has_all_permissions", c.allPermissions}};
}

std::optional<Json> jsonBody(const RecordedRequest& request) {
    try {
        return json::requireObject(json::parse(QString::fromUtf8(request.body)));
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// A missing or non-string value gives an empty string.
QString textOf(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? json::toQString(it->get<std::string>())
                                               : QString();
}

// New clients from a CSV of "first name, last name, e-mail" lines after a header line.
int inviteFromCsv(Firm& firm, const QByteArray& bytes) {
    int added = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Cells are split on every comma, with no quoting, and cells past the third are ignored.
        const QList<QByteArray> cells = lines[i].trimmed().split(',');
        if (cells.size() < 3)
            continue;
        const QString email = QString::fromUtf8(cells[2].trimmed()).toLower();
        if (email.isEmpty() || firm.emailTaken(email))
            continue;
        firm.clients.append({++firm.lastId,
                             true, // active at once, so the demo can open a client it just invited
                             QString::fromUtf8(cells[0].trimmed()),
                             QString::fromUtf8(cells[1].trimmed()),
                             email,
                             {},
                             false});
        ++added;
    }
    return added;
}

} // namespace

// Members come first in stored order, then clients, all as decimal strings.
QStringList demoPeopleIds(FakeService& service) {
    const Firm& firm = Firm::of(service);
    QStringList ids;
    for (const Member& m : firm.members) {
        if (m.userType != 10)
            ids.append(QString::number(m.profileId));
    }
    for (const DemoClient& c : firm.clients) {
        if (c.active && !c.allPermissions)
            ids.append(QString::number(c.profileId));
    }
    return ids;
}

void addDemoMemberRoutes(FakeService& service, const Clock& clock) {
    Firm* firm = &Firm::of(service);
    const QString tenant = QStringLiteral("/api/v1/core/tenant/");

    // Every route is the lead's or an agent's; a client is refused like the real service does.
    const auto route = [&service, &clock, firm](const QByteArray& method, const QString& path,
                                                auto handle) {
        service.on(method, path, [&clock, firm, handle](const RecordedRequest& request) {
            const auto account = accountOf(request, clock);
            // 401 without an account and 403 for a client (type 30); only then does the handler
            // run.
            if (!account)
                return answer(401, {{"detail", "Authentication credentials were not provided."}});
            if (account->userType == 30)
                return message(403, "Only the firm's lead and agents can manage its people.");
            return handle(*firm, request);
        });
    };

    route("GET", tenant + "users/all/", [](Firm& f, const RecordedRequest&) {
        Json all = Json::object();
        for (const Member& m : std::as_const(f.members))
            all[std::to_string(m.profileId)] = memberJson(m);
        return answer(200, all);
    });
    route("GET", tenant + "clients/all/", [](Firm& f, const RecordedRequest&) {
        Json list = Json::array();
        for (const DemoClient& c : std::as_const(f.clients))
            list.push_back(clientJson(c));
        return answer(200, {{"clients", list}});
    });
    route("POST", tenant + "users/add/one/", [](Firm& f, const RecordedRequest& request) {
        const auto fields = request.formFields();
        const QString email = fields.value("email").trimmed().toLower();
        // Both an address and a first name are required; the last name may be empty.
        if (email.isEmpty() || fields.value("first_name").isEmpty())
            return message(428, "Missing required parameters.");
        if (f.emailTaken(email))
            return message(409, "A user with this e-mail already exists.");
        // New members always join as type 20.
        f.members.append(
            {++f.lastId, fields.value("first_name"), fields.value("last_name"), email, 20});
        return message(201, "The user has been invited.");
    });
    route("PATCH", tenant + "users/actions/", [](Firm& f, const RecordedRequest& request) {
        const auto fields = request.formFields();
        for (Member& m : f.members) {
            // Ids are compared as text, so "0103" does not match 103.
            if (QString::number(m.profileId) == fields.value("user_profile_id")) {
                // Both names are overwritten from the form, so a missing field blanks it; the
                // address and type stay.
                m.firstName = fields.value("first_name");
                m.lastName = fields.value("last_name");
                return message(200, "The user has been updated.");
            }
        }
        return message(404, "User not found.");
    });
    route("DELETE", tenant + "users/actions/", [](Firm& f, const RecordedRequest& request) {
        const QString id = request.formFields().value("user_profile_id");
        for (qsizetype i = 0; i < f.members.size(); ++i) {
            if (QString::number(f.members[i].profileId) != id)
                continue;
            // The lead is refused with 403 rather than removed.
            if (f.members[i].userType == 10)
                return message(403, "The firm's lead cannot be removed.");
            f.members.removeAt(i);
            return message(200, "The user has been removed.");
        }
        return message(404, "User not found.");
    });
    route("DELETE", tenant + "clients/remove/", [](Firm& f, const RecordedRequest& request) {
        const QString id = request.formFields().value("user_profile_id");
        // removeIf gives the number removed; zero means 404.
        const auto gone = f.clients.removeIf(
            [&id](const DemoClient& c) { return QString::number(c.profileId) == id; });
        return gone ? message(200, "The client has been removed.")
                    : message(404, "Client not found.");
    });
    route("POST", tenant + "clients/invite/", [](Firm& f, const RecordedRequest& request) {
        const auto body = jsonBody(request);
        if (!body)
            return message(400, "The invitation could not be read.");
        const QString email = textOf(*body, "email").trimmed().toLower();
        if (email.isEmpty())
            return message(428, "Missing required parameters.");
        // The comparison is exact against the lowered address; a match resends the invitation with
        // 200 and changes nothing.
        for (const DemoClient& c : std::as_const(f.clients)) {
            if (c.email == email)
                return message(200, "The invitation has been sent again.");
        }
        // emailTaken matches case-insensitively over members and clients, so any match left here
        // gives 409.
        if (f.emailTaken(email))
            return message(409, "This e-mail belongs to a member of the firm.");
        DemoClient added{++f.lastId,
                         true,
                         textOf(*body, "first_name"),
                         textOf(*body, "last_name"),
                         email,
                         {},
                         body->value("grant_all_permissions", false)};
        // Non-object entries are skipped; each pair gets its name through tenancy().
        if (const auto list = body->find("tenancies"); list != body->end() && list->is_array()) {
            for (const Json& t : *list) {
                if (t.is_object())
                    added.tenancies.append(
                        tenancy(textOf(t, "datasource_keyword"), textOf(t, "foreign_tenant_id")));
            }
        }
        f.clients.append(added);
        return message(201, "The client has been invited.");
    });
    route("POST", tenant + "clients/bulk-invite/", [](Firm& f, const RecordedRequest& request) {
        const QList<MultipartPart> parts = request.multipartParts();
        // Only the first part is read, and a missing file name counts as empty.
        const QString name = parts.isEmpty() ? QString() : parts[0].fileName().value_or(QString());
        if (name.endsWith(".xlsx", Qt::CaseInsensitive))
            return message(202, "The invitations will be sent shortly.");
        // An empty or other name is refused with 400 before parts[0] is touched, so an upload with
        // no parts never indexes into the list.
        if (!name.endsWith(".csv", Qt::CaseInsensitive))
            return message(400, "Upload a CSV or XLSX file.");
        const int added = inviteFromCsv(f, parts[0].content);
        return answer(202, {{"server_message",
                             json::toStd(QStringLiteral("%1 invitations sent.").arg(added))}});
    });
    // Registers one POST route per call; assign adds the pair and unassign only removes it.
    const auto tenancyRoute = [route, tenant](const char* path, bool assign) {
        route("POST", tenant + path, [assign](Firm& f, const RecordedRequest& request) {
            const auto body = jsonBody(request);
            // The default iterator is never compared, since a missing body is checked first.
            const auto id = body ? body->find("client_profile_id") : Json::const_iterator{};
            if (!body || id == body->end() || !id->is_number_integer())
                return message(428, "Missing required parameters.");
            DemoClient* c = f.client(id->get<qint64>());
            if (!c)
                return message(404, "Client not found.");
            const QString keyword = textOf(*body, "datasource_keyword");
            const QString tenantId = textOf(*body, "foreign_tenant_id");
            // Any existing copy of the pair is removed first, so assigning twice leaves one and
            // unassigning an absent pair still answers 200.
            c->tenancies.removeIf([&](const DemoTenancy& t) {
                return t.keyword == keyword && t.tenantId == tenantId;
            });
            if (assign)
                c->tenancies.append(tenancy(keyword, tenantId));
            return message(200, assign ? "The tenancy has been assigned."
                                       : "The tenancy has been removed.");
        });
    };
    tenancyRoute("clients/assign-tenancy/", true);
    tenancyRoute("clients/unassign-tenancy/", false);
}
