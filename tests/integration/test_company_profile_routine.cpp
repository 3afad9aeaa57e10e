#include "core/wembra_ai_handler/company_profile.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace wembra_ai_handler;

namespace {

const QString kToken = QStringLiteral("header.payload.sig");
const QString kComplete = QStringLiteral("/api/v1/core/lead/complete/");

// Every value is a string, including the two empty address lines, so the failure rows can alter
// one key at a time from a valid baseline; the ampersand, plus sign and query characters exercise
// form encoding.
Json fullDetails() {
    return {{"company_name", "Dee & Co"},
            {"contact_first_name", "Cy"},
            {"contact_last_name", "Dee"},
            {"contact_mobile", "+44 7700 900001"},
            {"address_line_1", "1 High St"},
            {"address_line_2", ""},
            {"address_line_3", ""},
            {"postal_code", "AB1 2CD"},
            {"customer_website", "https://dee.example/?a=1"}};
}

} // namespace

// Saving the lead's company profile: nine form fields, the website under "www".
class TestCompanyProfileRoutine : public QObject {
    Q_OBJECT

private slots:
    void sendsTheNineFieldsWithTheWebsiteAsWww() {
        ServiceFixture fixture;
        // The test inspects only what was sent, so the scripted 201 just has to let the task
        // finish.
        fixture.service.on("POST", kComplete, ScriptedResponse::json(201, "{}"));
        awaitTask(updateProfileLead(fullDetails(), kToken));

        const auto sent = fixture.service.requestsTo(kComplete);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        QCOMPARE(request.method, QByteArray("POST"));
        // programHeaders lists the headers the routine set itself, in order, and the token follows
        // Bearer unchanged.
        QCOMPARE(request.programHeaders(),
                 (HeaderList{{"Authorization", "Bearer header.payload.sig"},
                             {"execute-level", test_credentials::kExecuteLevel},
                             {"Content-Type", "application/x-www-form-urlencoded"}}));
        // Form encoding turns blanks into +, & into %26, + into %2B and the URL's : / ? = into
        // escapes; fields keep the order of the nine names, and empty values are written as name=.
        QCOMPARE(request.body,
                 QByteArray("company_name=Dee+%26+Co&contact_first_name=Cy&contact_last_name=Dee&"
                            "contact_mobile=%2B44+7700+900001&address_line_1=1+High+St&"
                            "address_line_2=&address_line_3=&postal_code=AB1+2CD&"
                            "www=https%3A%2F%2Fdee.example%2F%3Fa%3D1"));
        // Checked by field name as well, so the rename is proven apart from the exact byte body.
        QVERIFY(!request.formFields().contains("customer_website"));
    }

    // A field without a text fails before anything reaches the service.
    void aFieldWithoutAValueFailsBeforeSending_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("change"); // "missing", "null" or "number"
        QTest::newRow("website missing") << "customer_website"
                                         << "missing";
        QTest::newRow("company name null") << "company_name"
                                           << "null";
        QTest::newRow("postal code a number") << "postal_code"
                                              << "number";
    }
    void aFieldWithoutAValueFailsBeforeSending() {
        QFETCH(QString, key);
        QFETCH(QString, change);
        ServiceFixture fixture;
        fixture.service.on("POST", kComplete, ScriptedResponse::json(200, "{}"));
        Json details = fullDetails();
        const std::string name = key.toStdString();
        // Erasing removes the key, while the other two branches keep it with a non-string value;
        // all three must be rejected.
        if (change == u"missing")
            details.erase(name);
        else if (change == u"null")
            details[name] = nullptr;
        else
            details[name] = 12345;
        // A set optional from failureText is how these tests assert that the task failed.
        QVERIFY(failureText(updateProfileLead(details, kToken)));
        // No request is recorded at all, so the check happens before the scripted route is
        // reached.
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void statusesFromThreeHundredFail_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        // Without server_message the message part renders as null, so 300 with {} gives
        // 'Exception: 300:null'.
        QTest::newRow("300") << 300 << QByteArray("{}") << "Exception: 300:null";
        QTest::newRow("400 with a message")
            << 400 << QByteArray(R"({"server_message":"Bad postal code"})")
            << "Exception: 400:Bad postal code";
        // At 503 the HTML body is ignored and the fixed internal-error text is given instead.
        QTest::newRow("503") << 503 << QByteArray("<html></html>")
                             << "Exception: Internal server error";
    }
    void statusesFromThreeHundredFail() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        ServiceFixture fixture;
        fixture.service.on("POST", kComplete, ScriptedResponse::json(status, body));
        QCOMPARE(failureText(updateProfileLead(fullDetails(), kToken)),
                 std::optional<QString>(failure));
    }
};

QTEST_GUILESS_MAIN(TestCompanyProfileRoutine)
#include "test_company_profile_routine.moc"
