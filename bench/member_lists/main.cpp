// Opens the client list of the user setup page with 500 and with 5,000 clients in its loaded
// answer (read, sorted, shown and painted), then types one search keystroke into a filter over
// it, and prints how the costs grow with the list. Each figure is the median of seven runs.
#include "core/app_clients.h"
#include "features/users/member_rows.h"
#include "features/users/people_list.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>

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
        for (const Client& c : member_rows::clientUsers(parseClients(json::parse(text))))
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

} // namespace

int main(int argc, char* argv[]) {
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
    return 0;
}
