/*
 * Checks member_rows, which builds the row text of the people lists and picks which members they
 * keep. The tests feed hand-built members and clients and compare titles, subtitles and the order
 * of what is kept.
 */
#include "features/users/member_rows.h"

#include <QTest>

namespace {

// Every tenancy gets keyword xero and id t; only the names vary, so subtitles depend on the count
// and the names alone.
Client client(const QString& first, bool active, qint64 count, QStringList tenancyNames) {
    Client c;
    c.firstName = first;
    c.lastName = QStringLiteral("Doe");
    c.email = QStringLiteral("c@x.example");
    c.isActive = active;
    c.tenancyCount = count;
    for (const QString& name : tenancyNames)
        c.tenancies.append({QStringLiteral("xero"), QStringLiteral("t"), name});
    return c;
}

} // namespace

// What the people lists show: titles, subtitles, which rows and in what order.
class TestMemberRows : public QObject {
    Q_OBJECT

private slots:
    void titlesAndMemberSubtitles() {
        QCOMPARE(member_rows::title("Ann", "Lee", "ann@x"), QString("Ann Lee"));
        // With no first name the title falls back to the e-mail, and the member subtitle is then
        // absent rather than repeating it.
        QCOMPARE(member_rows::title("", "Lee", "ann@x"), QString("ann@x"));
        AppUser user{"1", "", "Lee", "ann@x", AppUserType::agent};
        QCOMPARE(member_rows::memberSubtitle(user), std::nullopt);
        user.firstName = "Ann";
        QCOMPARE(member_rows::memberSubtitle(user), std::optional<QString>("ann@x"));
    }

    void clientSubtitles_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("subtitle"); // empty: none
        QTest::newRow("none") << qint64(0) << QStringList{"Acme"} << QString();
        QTest::newRow("one") << qint64(1) << QStringList{"Acme"} << QString("Acme");
        // A count of 0 hides the subtitle even when names exist. A positive count shows the first
        // name plus "+ n" for the n further names: three names give Acme + 2. Five with one name
        // gives just Acme, and an empty list gives none.
        QTest::newRow("three") << qint64(3) << QStringList{"Acme", "B", "C"} << QString("Acme + 2");
        QTest::newRow("count without list") << qint64(2) << QStringList{} << QString();
        QTest::newRow("count above list") << qint64(5) << QStringList{"Acme"} << QString("Acme");
    }
    void clientSubtitles() {
        QFETCH(qint64, count);
        QFETCH(QStringList, names);
        QFETCH(QString, subtitle);
        QCOMPARE(member_rows::clientSubtitle(client("A", true, count, names)).value_or(QString()),
                 subtitle);
    }

    void listsKeepTheRightPeopleInOrder() {
        const QList<AppUser> members = {{"1", "L", "", "l@x", AppUserType::lead},
                                        {"2", "C", "", "c@x", AppUserType::client},
                                        {"3", "A", "", "a@x", AppUserType::agent}};
        // agentUsers drops the client and keeps the lead and the agent, with the agent second.
        const QList<AppUser> agents = member_rows::agentUsers(members);
        QCOMPARE(agents.size(), 2);
        QCOMPARE(agents[1].profileId, QString("3"));

        const QList<Client> clients = member_rows::clientUsers(
            {client("Carl", true, 0, {}), client("zed", false, 0, {}), client("bob", true, 0, {})});
        QCOMPARE(clients.size(), 2); // the inactive one is left out
        // The kept clients come in name order ignoring case, so bob precedes Carl.
        QCOMPARE(clients[0].firstName, QString("bob"));
        QCOMPARE(clients[1].firstName, QString("Carl"));
    }
};

QTEST_APPLESS_MAIN(TestMemberRows)
#include "test_member_rows.moc"
