/*
 * Tests User::fromJson on profile objects. It covers how user_type maps to a role, the defaults
 * for absent members, the type checks that throw DataError, the resetJWT comparison against
 * tokensValidFrom, the text forms parseIso8601 accepts, and integer claims read from tokens built
 * by makeJwt.
 */
#include "core/app_error.h"
#include "core/iso8601.h"
#include "core/jwt.h"
#include "core/user.h"
#include "support/test_tokens.h"

#include <QTest>
#include <QTimeZone>

// Lets UserType be a data column.
Q_DECLARE_METATYPE(UserType)

// The profile record, token claims and instants read from the service.
class TestUserRecords : public QObject {
    Q_OBJECT

private slots:
    void roles_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<UserType>("role");
        QTest::newRow("10 lead") << QByteArray(R"({"user_type":10})") << UserType::lead;
        QTest::newRow("20 agent") << QByteArray(R"({"user_type":20})") << UserType::agent;
        QTest::newRow("30 client") << QByteArray(R"({"user_type":30})") << UserType::client;
        // Both 0 and an absent user_type read as client, the same as 30.
        QTest::newRow("0 client") << QByteArray(R"({"user_type":0})") << UserType::client;
        QTest::newRow("missing client") << QByteArray("{}") << UserType::client;
    }
    void roles() {
        QFETCH(QByteArray, profile);
        QFETCH(UserType, role);
        QCOMPARE(User::fromJson(Json::parse(profile.toStdString())).role, role);
    }

    // An empty object gives these defaults. tokensValidFrom starts at a fixed instant in 1970
    // rather than being invalid, and passwordResetExpiry is absent rather than holding a date.
    void defaults() {
        const User user = User::fromJson(Json::object());
        QCOMPARE(user.tenantLead, false);
        QCOMPARE(user.tokensValidFrom,
                 QDateTime(QDate(1970, 12, 12), QTime(10, 0), QTimeZone::utc()));
        QCOMPARE(user.firstName, QString());
        QCOMPARE(user.profileId, qint64(0));
        QCOMPARE(user.passwordResetExpiry, std::nullopt);
    }

    void readsMembers() {
        const User user = User::fromJson(Json::parse(R"({
            "user_type": 10, "is_tenant_lead": true, "jwt_reset_before": "2025-01-02T03:04:05Z",
            "first_name": "Ana", "last_name": "Lee", "email": "ana@firm.example",
            "job_title": "Lead", "segmentation": "", "profile_id": 12,
            "password_reset_tries": 1, "password_reset_code": {"any": "value"},
            "password_reset_expiry": "2025-02-01T00:00:00.123456+02:00"})"));
        QCOMPARE(user.tenantLead, true);
        QCOMPARE(user.tokensValidFrom,
                 QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
        QCOMPARE(user.email, QStringLiteral("ana@firm.example"));
        QCOMPARE(user.profileId, qint64(12));
        // The +02:00 offset is taken off, which gives 22:00 on the day before in UTC, and the
        // fraction .123456 keeps 123 milliseconds.
        QCOMPARE(*user.passwordResetExpiry,
                 QDateTime(QDate(2025, 1, 31), QTime(22, 0, 0, 123), QTimeZone::utc()));
    }

    // Each row must throw DataError. Numbers must be JSON integers, so 10.0 is refused. Text
    // members must be strings, date members must parse, and the document must be an object.
    void rejectsWrongTypes_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("user_type text") << QByteArray(R"({"user_type":"10"})");
        QTest::newRow("user_type float") << QByteArray(R"({"user_type":10.0})");
        QTest::newRow("is_tenant_lead number") << QByteArray(R"({"is_tenant_lead":1})");
        QTest::newRow("jwt_reset_before number") << QByteArray(R"({"jwt_reset_before":5})");
        QTest::newRow("jwt_reset_before not a date")
            << QByteArray(R"({"jwt_reset_before":"yesterday"})");
        QTest::newRow("first_name number") << QByteArray(R"({"first_name":1})");
        QTest::newRow("profile_id text") << QByteArray(R"({"profile_id":"12"})");
        QTest::newRow("expiry unparsable") << QByteArray(R"({"password_reset_expiry":"soon"})");
        QTest::newRow("not an object") << QByteArray("[]");
    }
    void rejectsWrongTypes() {
        QFETCH(QByteArray, profile);
        QVERIFY_THROWS_EXCEPTION(DataError, User::fromJson(Json::parse(profile.toStdString())));
    }

    // resetJWT returns true only when its argument is earlier than tokensValidFrom. One second
    // before, 1,699,999,999, gives true; the same second and any later one give false.
    void resetJWTBoundary() {
        User user;
        user.tokensValidFrom = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        QVERIFY(user.resetJWT(1'699'999'999));
        QVERIFY(!user.resetJWT(1'700'000'000));
        QVERIFY(!user.resetJWT(1'700'000'001));
    }

    void iso8601_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: rejected
        const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
        };
        QTest::newRow("zulu") << "2024-05-06T07:08:09Z" << utc(2024, 5, 6, 7, 8, 9);
        QTest::newRow("fraction") << "2024-05-06T07:08:09.5Z" << utc(2024, 5, 6, 7, 8, 9, 500);
        // Six fractional digits are accepted, and the result keeps 123 ms.
        QTest::newRow("micros") << "2024-05-06T07:08:09.123456Z" << utc(2024, 5, 6, 7, 8, 9, 123);
        QTest::newRow("offset") << "2024-05-06T07:08:09+02:00" << utc(2024, 5, 6, 5, 8, 9);
        // -0130 is behind UTC, so 1:30 is added: 07:08 becomes 08:38 UTC.
        QTest::newRow("compact offset") << "2024-05-06T07:08:09-0130" << utc(2024, 5, 6, 8, 38, 9);
        QTest::newRow("blank separator") << "2024-05-06 07:08:09Z" << utc(2024, 5, 6, 7, 8, 9);
        // A date on its own parses to midnight in local time, not UTC.
        QTest::newRow("local date") << "2024-05-06" << QDateTime(QDate(2024, 5, 6), QTime(0, 0));
        QTest::newRow("words") << "tomorrow" << QDateTime();
        QTest::newRow("bad month") << "2024-13-01T00:00:00Z" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void iso8601() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = parseIso8601(text);
        // An invalid expected value stands for a rejection, so parseIso8601 must return no value.
        if (!expected.isValid()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
    }

    // integerClaim gives a value only for a JSON integer claim. A string, a fraction, a missing
    // name or a token it cannot read give nullopt instead of throwing. decodeClaims, by contrast,
    // throws DataError for a token whose middle part cannot be read as claims.
    void jwtClaims() {
        const QString token = makeJwt({{"exp", 1750000000}, {"iat", 1740000000}, {"name", "Ana"}});
        QVERIFY(jwt::decodeClaims(token)["name"] == "Ana");
        QCOMPARE(jwt::integerClaim(token, "exp"), std::optional<qint64>(1750000000));
        QCOMPARE(jwt::integerClaim(token, "missing"), std::nullopt);
        QCOMPARE(jwt::integerClaim(makeJwt({{"exp", "1750000000"}}), "exp"), std::nullopt);
        QCOMPARE(jwt::integerClaim(makeJwt({{"exp", 1.5}}), "exp"), std::nullopt);
        QCOMPARE(jwt::integerClaim("not-a-token", "exp"), std::nullopt);
        QCOMPARE(jwt::integerClaim("a.!!!.c", "exp"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(DataError, jwt::decodeClaims("a.bm90IGpzb24.c"));
    }
};

// Runs under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestUserRecords)
#include "test_user_records.moc"
