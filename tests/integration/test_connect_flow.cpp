/*
 * Exercises the connect flow of handlers built by DataSourceRegistry. For six built-in keys the
 * browser address is assembled locally with no service request. Other keys POST to an auth-url
 * path and rewrite the returned address so that it carries a state parameter. The state is p:
 * followed by the tenant uuid from the fetched user details, so tests that change the uuid refetch
 * those details first. Each test gets a fresh SourceHandlerFixture, which records opened
 * addresses, loading flips and event lines. The failure rows check that a connect which opens
 * nothing leaves the status as it was.
 */
#include "datasources/data_source_registry.h"
#include "support/source_handler_fixture.h"

#include <QTest>
#include <QUrlQuery>

namespace {

const QString kAuthUrl = QStringLiteral("/api/v1/core/%1/auth-url/");
// The uuid matches the tenant uuid that serviceAddresses expects in the tenant_uuid form field, so
// it is the fixture's default tenant.
const QString kState = QStringLiteral("state=p:6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a");
// The same state as form-encoded query text: rebuilt service addresses write the colon as %3A,
// while built-in addresses keep it literal.
const QString kFormState = QStringLiteral("state=p%3A6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a");

// The six built-in addresses, written out in full.
const QString kHubspot =
    "https://auth.hubspot.example/oauth/authorize?client_id=hs-id"
    "&redirect_uri=https%3A%2F%2Fapp.wembra.example%2Fauthenticators%2Fhubspot%2F"
    "&scope=tickets%20crm.objects.line_items.read%20oauth%20crm.objects.companies.read"
    "%20conversations.read%20crm.objects.deals.read%20crm.objects.contacts.read"
    "&optional_scope=content%20automation%20crm.objects.subscriptions.read"
    "%20crm.objects.owners.read%20crm.objects.commercepayments.read%20crm.objects.orders.read"
    "%20forms%20crm.objects.invoices.read%20files%20crm.objects.leads.read"
    "%20crm.objects.services.read%20crm.objects.products.read%20crm.objects.users.read"
    "%20crm.objects.appointments.read%20crm.objects.marketing_events.read"
    "%20marketing.campaigns.read%20crm.objects.feedback_submissions.read%20sales-email-read"
    "%20crm.objects.goals.read%20crm.lists.read%20crm.objects.quotes.read"
    "%20crm.objects.partner-services.read&" +
    kState;
// Unlike the previous address, the scopes keep their colons and redirect_uri is not
// percent-encoded; the comparison is exact, so every character counts.
const QString kJira =
    "https://auth.jira.example/authorize?audience=api.jira.example&client_id=jira-id"
    "&scope=offline_access%20read:me%20read:account%20read:jira-user%20read:user:jira"
    "%20read:board-scope:jira-software%20read:board-scope.admin:jira-software"
    "%20read:project:jira%20read:sprint:jira-software%20read:epic:jira-software"
    "%20read:issue:jira%20read:issue:jira-software%20read:issue-details:jira%20read:jql:jira"
    "%20read:servicedesk:jira-service-management%20read:requesttype:jira-service-management"
    "%20read:queue:jira-service-management%20read:request:jira-service-management"
    "%20read:request.comment:jira-service-management"
    "%20read:request.attachment:jira-service-management"
    "%20read:request.status:jira-service-management"
    "%20read:knowledgebase:jira-service-management%20read:incident:jira-service-management"
    "%20read:jira-work"
    "&redirect_uri=https://app.wembra.example/authenticators/atlassian/"
    "&response_type=code&prompt=consent&" +
    kState;
const QString kPipedrive = "https://auth.pipedrive.example/oauth/authorize?client_id=pd-id"
                           "&redirect_uri=https://app.wembra.example/authenticators/pipedrive/&" +
                           kState;
const QString kQuickbooks =
    "https://appcenter.qb.example/connect/oauth2?client_id=qb-id"
    "&redirect_uri=https://app.wembra.example/authenticators/quickbooks/&response_type=code"
    "&scope=com.intuit.quickbooks.accounting%20openid%20profile%20email&" +
    kState;
const QString kSharepoint = "https://login.ms.example/common/adminconsent?client_id=sp-id"
                            "&redirect_uri=https://app.wembra.example/authenticators/sharepoint/&" +
                            kState;
// accounting.journals.read appears twice in this scope list, and a separate test pins that count
// at 2.
const QString kXero =
    "https://identity.xero.example/identity/connect/authorize?response_type=code"
    "&client_id=xero-id&redirect_uri=https://app.wembra.example/authenticators/xero/"
    "&scope=email%20profile%20offline_access%20openid%20accounting.reports.read"
    "%20accounting.settings.read%20accounting.transactions%20accounting.journals.read"
    "%20accounting.transactions.read%20accounting.contacts.read"
    "%20accounting.attachments.read%20accounting.journals.read&" +
    kState;

// Outside the test class: moc takes the "//" of a raw string there for a comment.
const QByteArray kAsanaAuthUrl =
    R"({"auth_url":"https://app.asana.example/-/oauth_authorize?a=1"})";

} // namespace

// Connecting: the addresses handed to the browser and what a connect that opens nothing does.
class TestConnectFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<SourceHandlerFixture> m_f;

    // Builds the handler on the fixture's provider and services and routes every loading flip into
    // m_f->loading, so tests can check the true-then-false pair.
    std::unique_ptr<DataSourceHandler> make(const QString& key) {
        auto handler = DataSourceRegistry::create(key, *m_f->provider, m_f->services());
        handler->setOnLoading([this](bool on) { m_f->loading.append(on); });
        return handler;
    }

    // Writing the uuid is not enough on its own: fetchUserDetails must run again so the provider
    // holds the new details before a handler reads the tenant.
    void setTenantUuid(const Json& uuid) {
        m_f->leadDetails["tenant"]["uuid"] = uuid;
        awaitTask(m_f->provider->fetchUserDetails());
    }

    // Scripts the auth-url POST for one keyword, with a default status of 200.
    void serveAuthUrl(const QString& keyword, const QByteArray& body, int status = 200) {
        m_f->service.on("POST", kAuthUrl.arg(keyword), ScriptedResponse::json(status, body));
    }

private slots:
    // A fresh fixture per test keeps opened addresses, loading flags, events and recorded requests
    // from leaking between tests.
    void init() { m_f = std::make_unique<SourceHandlerFixture>(); }
    void cleanup() { m_f.reset(); }

    void builtInAddresses_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hubspot") << "hubspot" << kHubspot;
        QTest::newRow("jira") << "jira" << kJira;
        QTest::newRow("pipedrive") << "pipedrive" << kPipedrive;
        QTest::newRow("quickbooks") << "quickbooks" << kQuickbooks;
        QTest::newRow("sharepoint") << "sharepoint" << kSharepoint;
        QTest::newRow("xero") << "xero" << kXero;
    }
    void builtInAddresses() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const auto handler = make(key);
        awaitTask(handler->connect());
        QCOMPARE(m_f->opened(), QStringList{expected});
        // Opening the address moves the status to authInProgress.
        QCOMPARE(handler->status(), SourceStatus::authInProgress);
        // Loading is switched on once and off once around the whole connect.
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
        // Built-in addresses need no service round trip.
        QVERIFY(m_f->service.requests().isEmpty());
    }

    void xeroAsksForTheJournalsTwice() {
        awaitTask(make("xero")->connect());
        QCOMPARE(m_f->opened().first().count("accounting.journals.read"), 2);
    }

    void tenantIdentifierIsAnEncodedQueryValue() {
        // A uuid holding &, =, a blank and # shows that the state value is percent-encoded: a&b=c
        // #d becomes a%26b%3Dc%20%23d, and decoding the query gives back p:a&b=c #d.
        setTenantUuid("a&b=c #d");
        awaitTask(make("pipedrive")->connect());
        const QString opened = m_f->opened().first();
        QVERIFY2(opened.endsWith("&state=p:a%26b%3Dc%20%23d"), qPrintable(opened));
        QCOMPARE(QUrlQuery(QUrl(opened)).queryItemValue("state", QUrl::FullyDecoded), "p:a&b=c #d");
    }

    void reconnectWritesItsLineFirst_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::newRow("jira") << "jira"
                              << "line Reconnecting Jira...";
        QTest::newRow("pipedrive") << "pipedrive"
                                   << "line Reconnecting Pipedrive...";
        QTest::newRow("quickbooks") << "quickbooks"
                                    << "line Reconnecting Quickbooks...";
        QTest::newRow("xero") << "xero"
                              << "";
        QTest::newRow("hubspot") << "hubspot"
                                 << "";
    }
    void reconnectWritesItsLineFirst() {
        QFETCH(QString, key);
        QFETCH(QString, line);
        awaitTask(make(key)->reconnect());
        // events holds the reconnect line, if there is one, and then the open line, so rows with
        // an empty line expect a count of 1 and the others 2.
        QCOMPARE(m_f->events.size(), line.isEmpty() ? 1 : 2);
        if (!line.isEmpty())
            QCOMPARE(m_f->events.first(), line);
        QVERIFY(m_f->events.last().startsWith("open "));
    }

    void addTenantConnects() {
        // addTenant ends by opening the same built-in address as a plain connect.
        awaitTask(make("quickbooks")->addTenant());
        QCOMPARE(m_f->opened(), QStringList{kQuickbooks});
    }

    void serviceAddresses_data() {
        QTest::addColumn<QString>("supplied");
        QTest::addColumn<QString>("expected");
        QTest::newRow("state added at the end")
            << "https://app.asana.example/-/oauth_authorize?client_id=1&response_type=code"
            << "https://app.asana.example/-/oauth_authorize?client_id=1&response_type=code&" +
                   kFormState;
        // An existing state is replaced where it stands rather than appended, so b=2 stays after
        // it.
        QTest::newRow("existing state kept in place")
            << "https://www.dropbox.example/oauth2/authorize?a=1&state=old&b=2"
            << "https://www.dropbox.example/oauth2/authorize?a=1&" + kFormState + "&b=2";
        // Both + and %20 decode to a blank and are written back as +, while %2B stays a literal
        // plus: scope=a+b%20c becomes scope=a+b+c.
        QTest::newRow("plus is a blank and stays one")
            << "https://accounts.google.example/o/oauth2/auth?scope=a+b%20c&x=%2B"
            << "https://accounts.google.example/o/oauth2/auth?scope=a+b+c&x=%2B&" + kFormState;
        // prompt= with an empty value comes back bare as prompt, the same as flag.
        QTest::newRow("empty value written bare")
            << "https://p.example/auth?prompt=&flag&c=3"
            << "https://p.example/auth?prompt&flag&c=3&" + kFormState;
        QTest::newRow("reserved characters encoded")
            << "https://p.example/auth?redirect_uri=https://w.example/r/"
            << "https://p.example/auth?redirect_uri=https%3A%2F%2Fw.example%2Fr%2F&" + kFormState;
        // a=1&b=2&a=3 collapses to a=3&b=2: the first occurrence keeps its position and takes the
        // last value.
        QTest::newRow("repeated name keeps first place and last value")
            << "https://p.example/auth?a=1&b=2&a=3"
            << "https://p.example/auth?a=3&b=2&" + kFormState;
        // With no query, the state becomes the whole query after ?.
        QTest::newRow("no query") << "https://p.example/auth"
                                  << "https://p.example/auth?" + kFormState;
    }
    void serviceAddresses() {
        QFETCH(QString, supplied);
        QFETCH(QString, expected);
        Json body = Json::object();
        // Wrapping the address in a JSON object leaves quoting and escaping to the JSON library.
        body["auth_url"] = json::toStd(supplied);
        serveAuthUrl("google-drive", QByteArray::fromStdString(body.dump()));
        const auto handler = make("google-drive");
        awaitTask(handler->connect());
        QCOMPARE(m_f->opened(), QStringList{expected});
        QCOMPARE(handler->status(), SourceStatus::authInProgress);
        const auto sent = m_f->service.requestsTo(kAuthUrl.arg("google-drive"));
        QCOMPARE(sent.size(), 1);
        // The auth-url request sends the bare tenant uuid as a form field and uses a Token header,
        // not the Bearer form.
        QCOMPARE(sent.first().body, QByteArray("tenant_uuid=6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a"));
        QCOMPARE(sent.first().header("Authorization"),
                 QByteArray("Token ") + test_credentials::kApiToken);
    }

    // The page (and its connector) goes while the service looks up the address: the browser
    // still opens it, and the gone page hears nothing more.
    void aConnectWhosePageWentStillOpensTheBrowser() {
        serveAuthUrl("asana", kAsanaAuthUrl);
        auto handler = make("asana");
        auto connecting = handler->connect();
        // The task is started and the handler destroyed before awaiting, so the service reply
        // arrives after its owner is gone.
        handler.reset();
        awaitTask(std::move(connecting));
        QCOMPARE(m_f->opened(),
                 QStringList{"https://app.asana.example/-/oauth_authorize?a=1&" + kFormState});
        // Only the opening true is recorded, because the closing false never reaches the loading
        // list.
        QCOMPARE(m_f->loading, QList<bool>{true});
    }

    // A connect that opens nothing fails and leaves the status as it found it.
    void connectThatOpensNothingFails_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asksService");
        QTest::newRow("no auth_url") << "asana" << 200 << QByteArray("{}") << true;
        QTest::newRow("null auth_url")
            << "dropbox" << 200 << QByteArray(R"({"auth_url":null})") << true;
        QTest::newRow("request fails")
            << "asana" << 400 << QByteArray(R"({"server_message":"No app"})") << true;
        // Addresses that are not https with a host are refused even though the request itself
        // succeeded.
        QTest::newRow("file address")
            << "dropbox" << 200 << QByteArray("{\"auth_url\":\"file:///etc/passwd\"}") << true;
        QTest::newRow("plain http")
            << "asana" << 200 << QByteArray("{\"auth_url\":\"http://a.example/x\"}") << true;
        QTest::newRow("plain http to a name that starts like loopback")
            << "asana" << 200 << QByteArray("{\"auth_url\":\"http://127.0.0.1.a.example/x\"}")
            << true;
        QTest::newRow("mailto") << "google-drive" << 200
                                << QByteArray(R"({"auth_url":"mailto:a@b.example"})") << true;
        QTest::newRow("https without host")
            << "google-drive" << 200 << QByteArray("{\"auth_url\":\"https:///path\"}") << true;
    }
    void connectThatOpensNothingFails() {
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, asksService);
        serveAuthUrl(key, body, status);
        const auto handler = make(key);
        // Starting from connected shows that a failure leaves the status untouched rather than
        // resetting it.
        handler->setStatus(SourceStatus::connected);
        const auto failure = failureText(handler->connect());
        QVERIFY(failure);
        QVERIFY2(failure->startsWith("Exception: "), qPrintable(*failure));
        QCOMPARE(handler->status(), SourceStatus::connected);
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
        QVERIFY(m_f->opened().isEmpty());
        // asksService is true in every row, so each failure comes after exactly one auth-url
        // request.
        QCOMPARE(m_f->service.requestsTo(kAuthUrl.arg(key)).size(), asksService ? 1 : 0);
    }

    void missingTenantIdentifierFailsBeforeAnything_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("built in") << "xero";
        QTest::newRow("service supplied") << "asana";
    }
    void missingTenantIdentifierFailsBeforeAnything() {
        QFETCH(QString, key);
        // A null uuid leaves the tenant identifier missing; clearRequests drops whatever the
        // refetch recorded, so only the connect's own requests are counted.
        setTenantUuid(nullptr);
        m_f->service.clearRequests();
        const auto handler = make(key);
        QVERIFY(failureText(handler->connect()));
        // With no tenant, both the built-in and the service-supplied key fail without requesting
        // or opening anything and stay notConnected.
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
        QVERIFY(m_f->opened().isEmpty());
        QVERIFY(m_f->service.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnectFlow)
#include "test_connect_flow.moc"
