// Opens the client list of the user setup page with 500 and with 5,000 clients in its loaded
// answer (read, sorted, shown and painted) and the member list of the permissions page with as
// many members (read, then sorted, shown and painted), then types one search keystroke into a
// filter over each, and prints how the costs grow with the list. Last, it opens the client list
// at 10,000 clients from the answer's bytes against a plain Qt program built beside it doing the
// same the usual Qt way (QJsonDocument, a sort by first name, a QStringListModel in a QListView).
// Each figure is the median of seven runs.
#include "core/api_request.h"
#include "core/app_clients.h"
#include "core/app_users.h"
#include "core/client_list_reader.h"
#include "features/users/member_rows.h"
#include "features/users/people_list.h"
#include "features/users/permissions/member_list.h"
#include "features/users/permissions/permission_members.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;

QString answer(int clients) {
    QString text = QStringLiteral("{\"clients\":[");
    for (int i = 0; i < clients; ++i) {
        if (i)
            text += u',';
        text +=
            QStringLiteral(
                R"({"user_profile_id":%1,"is_active":true,"first_name":"Client%2","last_name":"Doe",)"
                R"("email":"c%1@firm.example","tenancy_count":1,"has_all_permissions":false,)"
                R"("tenancies":[{"datasource_keyword":"xero","foreign_tenant_id":"t%1","foreign_tenant_name":"Org %1"}]})")
                .arg(i)
                .arg((i * 7919) % clients);
    }
    return text + QStringLiteral("]}");
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Costs {
    double openMs;
    double keystrokeMs;
};

Costs measure(int clients) {
    const QString text = answer(clients);
    std::vector<double> opens, keys;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        PeopleListView list(true);
        QList<PersonRow> rows;
        for (const Client& c : member_rows::clientUsers(readClients(text)))
            rows.append({c.profileId,
                         member_rows::title(c.firstName, c.lastName, c.email),
                         member_rows::clientSubtitle(c),
                         true,
                         false,
                         {PersonRow::Action::mail, PersonRow::Action::remove},
                         true});
        list.people()->setRows(std::move(rows));
        list.resize(450, 600);
        list.show();
        (void)list.grab();
        opens.push_back(timer.nsecsElapsed() / 1e6);

        QSortFilterProxyModel filter;
        filter.setSourceModel(list.people());
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list.setModel(&filter);
        timer.restart();
        filter.setFilterFixedString(QStringLiteral("client1"));
        (void)list.grab();
        keys.push_back(timer.nsecsElapsed() / 1e6);
        list.setModel(list.people());
    }
    return {median(opens), median(keys)};
}

// The permissions page's answer of the firm's members: agents with names in no order.
QString membersAnswer(int members) {
    QString text = QStringLiteral("{");
    for (int i = 0; i < members; ++i) {
        if (i)
            text += u',';
        text += QStringLiteral(R"("%1":{"user_profile_id":%1,"first_name":"Member%2",)"
                               R"("last_name":"Roe","email":"m%1@firm.example","user_type":%3})")
                    .arg(i)
                    .arg((i * 7919) % members)
                    .arg(i == 0 ? 10 : 20);
    }
    return text + u'}';
}

struct MemberCosts {
    double readMs; // the answer parsed into records
    Costs list;    // the records sorted, shown and painted; one keystroke
};

MemberCosts measurePermissionMembers(int members) {
    const QString text = membersAnswer(members);
    std::vector<double> reads, opens, keys;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<AppUser> users = parseUsers(json::parse(text));
        reads.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        MemberList list(QStringLiteral("Agents"));
        list.setMembers(permission_members::agentUsers(users));
        list.resize(300, 600);
        list.show();
        (void)list.grab();
        opens.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        list.setQuery(QStringLiteral("member1"));
        (void)list.grab();
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {median(reads), {median(opens), median(keys)}};
}

// The user setup page's client list opened from the all-clients answer as it arrives: the body
// read as the routine reads it, the records, the rows, shown and painted.
double openFromBody(const QByteArray& body) {
    QElapsedTimer timer;
    timer.start();
    const ApiResponse response{200, {{"Content-Type", "application/json"}}, body};
    PeopleListView list(true);
    QList<PersonRow> rows;
    for (const Client& c : member_rows::clientUsers(readClients(response.declaredText())))
        rows.append({c.profileId,
                     member_rows::title(c.firstName, c.lastName, c.email),
                     member_rows::clientSubtitle(c),
                     true,
                     false,
                     {PersonRow::Action::mail, PersonRow::Action::remove},
                     true});
    list.people()->setRows(std::move(rows));
    list.resize(450, 600);
    list.show();
    (void)list.grab();
    return timer.nsecsElapsed() / 1e6;
}

// The same list the plain Qt way: the same members read, the active clients sorted by their
// lower-cased first names, their names and first tenancies in a string list.
double plainQtOpen(const QByteArray& body) {
    QElapsedTimer timer;
    timer.start();
    struct Row {
        QString key;
        QString text;
    };
    QList<Row> rows;
    const QJsonArray clients = QJsonDocument::fromJson(body).object().value(u"clients").toArray();
    for (const QJsonValue& value : clients) {
        const QJsonObject client = value.toObject();
        if (!client.value(u"is_active").toBool())
            continue;
        const QString first = client.value(u"first_name").toString();
        const QJsonArray tenancies = client.value(u"tenancies").toArray();
        rows.append({first.toLower(),
                     first + u' ' + client.value(u"last_name").toString() + u'\n' +
                         tenancies.first().toObject().value(u"foreign_tenant_name").toString()});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.key < b.key; });
    QStringList texts;
    for (const Row& row : rows)
        texts.append(row.text);
    QStringListModel model(texts);
    QListView view;
    view.setUniformItemSizes(true); // what a long list of rows of one height asks for
    view.setModel(&model);
    view.resize(450, 600);
    view.show();
    (void)view.grab();
    return timer.nsecsElapsed() / 1e6;
}

void compareWithPlainQt(int clients) {
    const QByteArray body = answer(clients).toUtf8();
    openFromBody(body);
    plainQtOpen(body);
    std::vector<double> ours, peer;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(openFromBody(body));
        peer.push_back(plainQtOpen(body));
    }
    std::printf("client list open from the answer, %d clients: %.1f ms, plain Qt %.1f ms\n",
                clients, median(ours), median(peer));
    std::printf("ratio client_list_open_vs_qt: %.2f (goal <= 2)\n", median(ours) / median(peer));
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyDarkTheme();
    measure(100); // warm up fonts and styles
    const Costs small = measure(500);
    const Costs large = measure(5000);
    std::printf("open: 500 clients %.1f ms, 5000 clients %.1f ms\n", small.openMs, large.openMs);
    std::printf("keystroke: 500 clients %.2f ms, 5000 clients %.2f ms\n", small.keystrokeMs,
                large.keystrokeMs);
    std::printf("ratio member_list_open_5000_vs_500: %.2f (goal <= 12)\n",
                large.openMs / small.openMs);
    std::printf("ratio member_list_keystroke_5000_vs_500: %.2f (goal <= 12)\n",
                large.keystrokeMs / small.keystrokeMs);

    measurePermissionMembers(100);
    const MemberCosts smallMembers = measurePermissionMembers(500);
    const MemberCosts largeMembers = measurePermissionMembers(5000);
    // The members arrive as one object keyed by profile id; the reader finds a large object's
    // keys through an index, so this step grows with the firm (about 10 for 10 times the size).
    std::printf("permissions answer read: 500 members %.1f ms, 5000 members %.1f ms (ratio %.2f)\n",
                smallMembers.readMs, largeMembers.readMs,
                largeMembers.readMs / smallMembers.readMs);
    std::printf("permissions open: 500 members %.1f ms, 5000 members %.1f ms\n",
                smallMembers.list.openMs, largeMembers.list.openMs);
    std::printf("permissions keystroke: 500 members %.2f ms, 5000 members %.2f ms\n",
                smallMembers.list.keystrokeMs, largeMembers.list.keystrokeMs);
    std::printf("ratio permission_member_list_open_5000_vs_500: %.2f (goal <= 12)\n",
                largeMembers.list.openMs / smallMembers.list.openMs);
    std::printf("ratio permission_member_list_keystroke_5000_vs_500: %.2f (goal <= 12)\n",
                largeMembers.list.keystrokeMs / smallMembers.list.keystrokeMs);

    compareWithPlainQt(10000);
    return 0;
}
