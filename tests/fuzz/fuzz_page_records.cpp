// The records of the settings pages' lists: members and clients, permissions and their tenant
// entries, reports with their tools and filters, SharePoint sites, libraries and items, the
// cached files, Google Drive files and the QuickBooks and Xero accounts, read the way the pages
// read them and put into their models.
//
// Input: one JSON answer. It is read as each page's answer, and also placed under each page's
// list member ("clients", "items", "cached_files", ...), so that any value reaches every reader.
// Properties: a page either reads an answer or rejects it as data of the wrong form; a list
// model holds one row per entry and answers every role of every cell; tooltips are escaped;
// a route built from a client's id leads back to that id.

#include "core/app_clients.h"
#include "core/app_error.h"
#include "core/app_users.h"
#include "core/json.h"
#include "core/plain_tool_tip.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/users/member_rows.h"
#include "features/users/permissions/permission_members.h"
#include "features/users/permissions/permission_selection.h"
#include "fuzz_support.h"
#include "shell/router/route_table.h"

#include <functional>

namespace {

void attempt(const std::function<void()>& reader) {
    try {
        reader();
    } catch (const AppError&) {
        // Rejected the way the pages reject it.
    }
}

// Every role of every cell, as views and assistive technology ask for them.
void readEveryCell(const QAbstractItemModel& model) {
    static const int roles[] = {Qt::DisplayRole,    Qt::ToolTipRole,       Qt::AccessibleTextRole,
                                Qt::CheckStateRole, Qt::TextAlignmentRole, Qt::UserRole + 1,
                                Qt::UserRole + 2};
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            for (int role : roles) {
                const QVariant value = model.data(model.index(row, column), role);
                if (role == Qt::ToolTipRole && !value.toString().isEmpty()) {
                    // The wrapper's own markup, then only escaped text.
                    const QString tip = value.toString();
                    const qsizetype open = tip.indexOf(u'>');
                    const QString inner = tip.mid(open + 1, tip.size() - open - 1 - 4);
                    fuzz::require(!inner.contains(u'<') && !inner.contains(u'>'),
                                  "tooltips are escaped", tip);
                }
            }
        }
    }
}

void readMembers(const Json& answer) {
    QList<AppUser> users;
    QList<Client> clients;
    attempt([&] { users = parseUsers(answer); });
    attempt([&] { clients = parseClients(answer); });
    for (const AppUser& user : users) {
        member_rows::memberSubtitle(user);
        permission_members::subtitle(user);
        permission_members::searchKeys(user);
    }
    for (const Client& client : member_rows::clientUsers(clients)) {
        member_rows::title(client.firstName, client.lastName, client.email);
        member_rows::clientSubtitle(client);
        if (client.profileId.isEmpty())
            continue;
        const QString location = route_table::locationOf(
            QStringLiteral("clientManagement"), {{QStringLiteral("clientId"), client.profileId}});
        const auto match = route_table::match(location);
        fuzz::require(match && match->name == u"clientManagement" &&
                          match->pathParameter(QStringLiteral("clientId")) == client.profileId,
                      "a client's route keeps its id", client.profileId);
    }
    const QList<AppUser> all = permission_members::withClients(users, clients);
    const auto byId = permission_members::byProfileId(clients);
    permission_members::agentUsers(all);
    permission_members::clientUsers(all);
    for (const AppUser& user : all) {
        const auto source = permission_members::sourceForUser(user, byId, QStringLiteral("xero"),
                                                              {QStringLiteral("xero")});
        permission_members::tenanciesFor(user, byId, source);
    }
}

void readPermissions(const Json& answer) {
    const QStringList granted = permission_selection::grantedIdentifiers(
        Json{{"permissions", answer}}, QStringLiteral("xero"));
    if (!answer.is_array())
        return;
    const AppUser member{QStringLiteral("5"), QStringLiteral("A"), QStringLiteral("B"),
                         QStringLiteral("a@x"), AppUserType::client};
    const QList<Tenancy> tenancies{
        {QStringLiteral("xero"), QStringLiteral("t1"), QStringLiteral("One")}};
    for (const AppUser& who :
         {member, AppUser{QStringLiteral("6"), {}, {}, {}, AppUserType::agent}}) {
        const auto shown =
            permission_selection::choose(answer, granted, who, tenancies, QStringLiteral("t1"));
        for (const Json& entry : shown.tenantEntries) {
            permission_selection::tenantIdOf(entry);
            permission_selection::tenantLabelOf(entry);
        }
        const auto changes = permission_selection::changes(shown.permissions, granted);
        permission_selection::grantedAfter(granted, shown.permissions, {});
        fuzz::require(changes.size() <= qsizetype(shown.permissions.size()),
                      "at most one change per permission");
    }
}

void readReports(const Json& answer) {
    const report_rules::AvailableTools tools = report_rules::readAvailableTools(answer);
    for (const Json& tool : tools.tools) {
        report_rules::toolDisplayName(tool);
        report_rules::initialFilterValues(tool);
    }
    for (const Json& board : report_rules::readBoards(answer))
        report_rules::boardDisplayName(board);
    report_rules::readDynamicOptions(answer);
    const auto reports = std::make_shared<const Json>(report_rules::readReports(answer));
    const QList<Json> rows = report_rules::reportRows(*reports);
    ReportRowsModel model;
    model.setReports(reports, tools.tools);
    fuzz::require(model.rowCount() == rows.size(), "one report row per tool");
    for (int row = 0; row < model.rowCount(); ++row)
        fuzz::require(model.row(row) == rows[row], "a row reads as its report tool row");
    readEveryCell(model);
}

void readBrowserItems(const Json& list) {
    for (BrowserRowKind kind :
         {BrowserRowKind::site, BrowserRowKind::drive, BrowserRowKind::item}) {
        BrowserItemsModel model;
        model.setEntries(kind, list);
        model.setSelection({QStringLiteral("f1"), QStringLiteral("f2")});
        fuzz::require(model.rowCount() == (list.is_array() ? int(list.size()) : 0),
                      "one browser row per entry");
        for (int row = 0; row < model.rowCount(); ++row)
            model.look(row);
        readEveryCell(model);
    }
}

void readCachedFiles(const Json& list) {
    if (!list.is_array())
        return;
    CachedFilesModel model;
    model.setFiles(list);
    model.setSiteNames({{QStringLiteral("s"), QStringLiteral("<b>Site</b>")}});
    fuzz::require(model.rowCount() == int(list.size()), "one cached file row per entry");
    readEveryCell(model);
    if (model.rowCount() > 0 && model.file(0).fileId)
        model.removeFile(*model.file(0).fileId);
}

void readAccounts(const Json& list, const char* nameKey, const char* idKey) {
    if (!list.is_array())
        return;
    QList<AccountRow> rows;
    for (const Json& entry : list)
        rows.append(
            AccountRow::named(entry_fields::name(entry, nameKey), entry_fields::id(entry, idKey)));
    for (AccountRowStyle style : {AccountRowStyle::accountPage, AccountRowStyle::sourcePage}) {
        AccountListModel model(style);
        model.setRows(rows);
        fuzz::require(model.rowCount() == int(list.size()), "one account row per entry");
        readEveryCell(model);
    }
    // The Google Drive list reads its entries' names the same way.
    for (const Json& entry : list)
        entry_fields::name(entry, "name");
}

// What a list page finds under its member: the value itself when the answer is that member.
const Json& memberOr(const Json& answer, const char* key) {
    static const Json kNull;
    if (!answer.is_object())
        return kNull;
    const auto it = answer.find(key);
    return it == answer.end() ? kNull : *it;
}

} // namespace

WEMBRA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json answer;
    try {
        answer = json::parse(fuzz::text(data, size));
    } catch (const AppError&) {
        return 0;
    }
    readMembers(answer);
    readMembers(Json{{"clients", answer}});
    attempt([&] { readPermissions(answer); });
    attempt([&] { readReports(answer); });
    attempt([&] { readReports(Json{{"reports", answer}}); });
    for (const char* key : {"sites", "drives", "items"})
        readBrowserItems(memberOr(answer, key));
    readBrowserItems(answer);
    readCachedFiles(memberOr(answer, "cached_files"));
    readCachedFiles(answer);
    readAccounts(memberOr(answer, "companies"), "company_name", "realm_id");
    readAccounts(memberOr(answer, "organisations"), "tenant_name", "tenant_id");
    readAccounts(memberOr(answer, "files"), "name", "id");
    readAccounts(answer, "tenant_name", "tenant_id");
    fuzz::require(plainToolTip(fuzz::text(data, size)).count(u'<') <= 2 ||
                      fuzz::text(data, size).isEmpty(),
                  "the tooltip rule escapes everything");
    return 0;
}
