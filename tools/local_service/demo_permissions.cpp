/*
 * Serves the demo firm's data-source permissions from memory. A fixed table lists what each source
 * offers, and a Grants object stored on the FakeService holds what each profile has been granted.
 * Every route first checks that the request is authenticated and not from an account of user type
 * 30, then reads or changes the Grants. Grants is created on first use by either exported function
 * and is then shared, so grants made through the routes show up in later counts of people without
 * permissions.
 */
#include "local_service/demo_permissions.h"

#include "core/json.h"
#include "local_service/demo_accounts.h"
#include "support/fake_service.h"

#include <QHash>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString kAvailable = QStringLiteral("/api/v1/core/lead/datasource/available-permissions/");
const QString kGranted = QStringLiteral("/api/v1/account/profile/permissions/datasource/");
const QString kSetEmail = QStringLiteral("/api/v1/core/sharepoint/set-email/");

// One tenant of a per-tenant source: an organisation id and display name from the static tables.
struct Organisation {
    const char* id;
    const char* name;
};

// The same organisations and companies as the source pages list.
const Organisation kXero[] = {{"2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f", "Harbour Joinery (NZ)"},
                              {"7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d", "Harbour Joinery (AU)"}};
const Organisation kQuickbooks[] = {{"9130354887123456", "Harbour Joinery Ltd"},
                                    {"9130354887654321", "Harbour Joinery Trust"}};

// Builds one entry per tenant, each with its own permission list, so each tenant's ids are
// distinct. For example, "Profit and loss" under a tenant becomes "<tenant id>.profit_and_loss",
// with the display name kept as given.
Json perTenant(const Organisation (&organisations)[2], const QStringList& tools) {
    Json entries = Json::array();
    for (const Organisation& organisation : organisations) {
        Json permissions = Json::array();
        for (const QString& tool : tools) {
            const QString id =
                QString::fromLatin1(organisation.id) + u'.' + tool.toLower().replace(u' ', u'_');
            permissions.push_back({{"permission", json::toStd(id)}, {"name", json::toStd(tool)}});
        }
        entries.push_back({{"tenant_id", organisation.id},
                           {"tenant_name", organisation.name},
                           {"permissions", permissions}});
    }
    return entries;
}

// Builds a single list for sources without tenants, prefixing each id with the keyword: "Contacts"
// under "hubspot" becomes "hubspot.contacts".
Json flat(const char* keyword, const QStringList& tools) {
    Json permissions = Json::array();
    for (const QString& tool : tools)
        permissions.push_back({{"permission", json::toStd(QString::fromLatin1(keyword) + u'.' +
                                                          tool.toLower().replace(u' ', u'_'))},
                               {"name", json::toStd(tool)}});
    return permissions;
}

// Built once on first call. Xero and QuickBooks answer arrays of tenant objects, while SharePoint
// and HubSpot answer plain permission arrays. Any keyword not listed here offers nothing.
const QHash<QString, Json>& offered() {
    static const QHash<QString, Json> permissions = {
        {"xero", perTenant(kXero, {"Invoices", "Bank transactions", "Profit and loss",
                                   "Balance sheet", "Contacts"})},
        {"quickbooks", perTenant(kQuickbooks, {"Invoices", "Expenses", "Customers"})},
        {"sharepoint", flat("sharepoint", {"Read documents", "Search documents"})},
        {"hubspot", flat("hubspot", {"Contacts", "Deals", "Companies", "Tickets"})},
    };
    return permissions;
}

// Handles both list shapes: an item carrying tenant_id is searched through its nested permissions,
// and any other item is compared directly. A permission id that is unknown for the keyword answers
// false, so a grant cannot be recorded for it.
bool offers(const QString& keyword, const QString& permission) {
    const Json& list = offered().value(keyword);
    const auto matches = [&permission](const Json& p) {
        return json::textForm(p.at("permission")) == permission;
    };
    for (const Json& item : list) {
        if (item.contains("tenant_id")) {
            for (const Json& p : item.at("permissions")) {
                if (matches(p))
                    return true;
            }
        } else if (matches(item)) {
            return true;
        }
    }
    return false;
}

// Kept on the service, where the lead details count who holds none.
struct Grants : QObject {
    // Profile id, then source keyword, then the granted identifiers in the order granted.
    QHash<QString, QHash<QString, QStringList>> held;
    // Profiles that have already chosen a SharePoint cache address, so their SharePoint grants
    // answer 201 instead of 302.
    QSet<QString> withCacheAddress;

    // Finds the instance by object name among the service's direct children, or creates one
    // parented to the service. Later calls therefore reuse the same grants, and they live as long
    // as the service.
    static Grants& of(FakeService& service) {
        auto* grants = service.findChild<QObject*>(QStringLiteral("demoPermissionGrants"),
                                                   Qt::FindDirectChildrenOnly);
        return grants ? *static_cast<Grants*>(grants) : *new Grants(service);
    }

    // Seeds the demo state: profile 101 holds two Xero and two HubSpot grants and already has a
    // cache address, 102 holds one Xero grant, and 201 holds two.
    explicit Grants(FakeService& service)
        : QObject(&service) {
        setObjectName(QStringLiteral("demoPermissionGrants"));
        const QString nz = QString::fromLatin1(kXero[0].id);
        held["101"]["xero"] = {nz + ".invoices", nz + ".contacts"};
        held["101"]["hubspot"] = {"hubspot.contacts", "hubspot.deals"};
        held["102"]["xero"] = {nz + ".invoices"};
        held["201"]["xero"] = {nz + ".invoices", nz + ".profit_and_loss"};
        withCacheAddress.insert("101");
    }
};

ScriptedResponse answer(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

ScriptedResponse message(int status, const char* text) {
    return answer(status, {{"server_message", text}});
}

QString queryValue(const RecordedRequest& request, const QString& name) {
    // A blank travels as "+", which the query reader would keep as it is.
    const QString query = QString::fromUtf8(request.query).replace(u'+', QStringLiteral("%20"));
    return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

// A profile counts when every source list it has is empty. This includes a profile with no entry
// at all, and one whose grants were all revoked. For example, ids {101, 102, 300} give 1, and
// after 102's only grant is revoked they give 2.
int demoPeopleWithoutPermissions(FakeService& service, const QStringList& profileIds) {
    const Grants& grants = Grants::of(service);
    return int(std::count_if(profileIds.begin(), profileIds.end(), [&grants](const QString& id) {
        const auto sources = grants.held.value(id);
        return std::all_of(sources.begin(), sources.end(),
                           [](const QStringList& granted) { return granted.isEmpty(); });
    }));
}

void addDemoPermissionRoutes(FakeService& service, const Clock& clock) {
    Grants* grants = &Grants::of(service);

    // Only the firm's lead and agents manage permissions, as with its people.
    const auto route = [&service, &clock, grants](const QByteArray& method, const QString& path,
                                                  auto handle) {
        // Grants and clock are captured by reference or pointer, so the clock must outlive the
        // service's routes.
        service.on(method, path, [&clock, grants, handle](const RecordedRequest& request) {
            const auto account = accountOf(request, clock);
            if (!account)
                return answer(401, {{"detail", "Authentication credentials were not provided."}});
            if (account->userType == 30)
                return message(403, "Only the firm's lead and agents can manage permissions.");
            return handle(*grants, request);
        });
    };

    route("GET", kAvailable, [](Grants&, const RecordedRequest& request) {
        const QString keyword = queryValue(request, "datasource_keyword");
        if (!offered().contains(keyword))
            return message(404, "This source offers no permissions.");
        return answer(200, offered().value(keyword));
    });
    // An unknown profile or keyword still answers 200, with an empty list under the requested
    // keyword.
    route("GET", kGranted, [](Grants& g, const RecordedRequest& request) {
        const QString keyword = queryValue(request, "datasource_keyword");
        const QString profile = queryValue(request, "user_profile_id");
        Json list = Json::array();
        for (const QString& id : g.held.value(profile).value(keyword))
            list.push_back(json::toStd(id));
        Json permissions = Json::object();
        permissions[json::toStd(keyword)] = list;
        return answer(200,
                      {{"user_profile_id", json::toStd(profile)}, {"permissions", permissions}});
    });
    route("POST", kGranted, [](Grants& g, const RecordedRequest& request) {
        const auto fields = request.formFields();
        const QString keyword = fields.value("datasource_keyword");
        const QString profile = fields.value("user_profile_id");
        const QString permission = fields.value("permission");
        if (keyword.isEmpty() || profile.isEmpty() || permission.isEmpty())
            return message(428, "Missing required parameters.");
        if (!offers(keyword, permission))
            return message(400, "This source does not offer that permission.");
        // The grant is stored before the SharePoint check below, so a 302 answer still leaves the
        // permission held. A repeated grant is not appended again but still answers as granted.
        QStringList& held = g.held[profile][keyword];
        if (!held.contains(permission))
            held.append(permission);
        if (keyword == u"sharepoint" && !g.withCacheAddress.contains(profile))
            return answer(302, {{"available_emails",
                                 {"lena.marsh@northwind.example", "documents@northwind.example",
                                  "omar.reyes@northwind.example"}},
                                {"message", "SharePoint keeps a cache of the chosen files for "
                                            "this user. Choose the mailbox it should report "
                                            "to."}});
        return message(201, "The permission has been granted.");
    });
    // Operator[] creates empty entries for an unknown profile or source; such entries still count
    // as holding none. Only the first matching identifier is removed.
    route("DELETE", kGranted, [](Grants& g, const RecordedRequest& request) {
        const auto fields = request.formFields();
        QStringList& held =
            g.held[fields.value("user_profile_id")][fields.value("datasource_keyword")];
        if (!held.removeOne(fields.value("permission")))
            return message(404, "The user does not hold this permission.");
        return message(200, "The permission has been revoked.");
    });
    // Only the email's presence is checked. Recording the profile makes its later SharePoint
    // grants answer 201.
    route("POST", kSetEmail, [](Grants& g, const RecordedRequest& request) {
        const auto fields = request.formFields();
        if (fields.value("email").isEmpty() || fields.value("profile_id").isEmpty())
            return message(428, "Missing required parameters.");
        g.withCacheAddress.insert(fields.value("profile_id"));
        return message(200, "The cache address has been set.");
    });
}
