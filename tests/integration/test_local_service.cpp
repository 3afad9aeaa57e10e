/*
 * Each test starts a FakeService on a FakeClock, keeps its API settings in force through
 * ScopedApiSettings, and registers the demo routes before any client call. AuthProvider then signs
 * in with a token from wembra_ai_handler::login, and ChatProvider builds on that signed-in
 * AuthProvider and the FakeChatSocket. The checks read results back from the providers and from
 * the service's recorded requests.
 */
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_chat.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_chat_socket.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/task_helpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets UserType serve as a QTest data column in accountsSignIn_data.
Q_DECLARE_METATYPE(UserType)

// The demo accounts of the local stand-in service sign in through the real client code.
class TestLocalService : public QObject {
    Q_OBJECT

private slots:
    // Rows reach accounts by their position in demoAccounts(), so that list's order must stay
    // lead, agent, client.
    void accountsSignIn_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<UserType>("role");
        QTest::addColumn<bool>("hasCompany");
        QTest::newRow("lead") << 0 << UserType::lead << true;
        QTest::newRow("agent") << 1 << UserType::agent << true;
        QTest::newRow("client") << 2 << UserType::client << false;
    }
    void accountsSignIn() {
        QFETCH(int, index);
        QFETCH(UserType, role);
        QFETCH(bool, hasCompany);
        FakeClock clock(QDateTime::currentDateTimeUtc());
        FakeService service;
        ScopedApiSettings settings(service.apiSettings());
        addDemoAccountRoutes(service, clock);
        FakeSecureStore store;
        NotificationScheduler scheduler;
        AuthProvider auth({store, clock, scheduler});

        const DemoAccount& account = demoAccounts().at(index);
        const QString token =
            awaitTask(wembra_ai_handler::login(account.username, account.password));
        awaitTask(auth.login(token, false));
        QVERIFY(auth.jwtToken());
        QCOMPARE(auth.userType(), role);
        QCOMPARE(auth.companyDetails().has_value(), hasCompany);
        // Every demo account, the client included, must come back with a Xero source
        // authorisation.
        QVERIFY(auth.sourceAuthorisations() && auth.sourceAuthorisations()->contains("xero"));
    }

    // The chat socket shares the REST port, as the program's built-in address expects.
    void theAssistantStreamsAnswersAndReadsFiles() {
        FakeClock clock(QDateTime::currentDateTimeUtc());
        FakeService service;
        ScopedApiSettings settings(service.apiSettings());
        FakeChatSocket chat(service);
        addDemoAccountRoutes(service, clock);
        addDemoChat(service, chat, clock);
        FakeSecureStore store;
        NotificationScheduler scheduler;
        AuthProvider auth({store, clock, scheduler});
        const DemoAccount& lead = demoAccounts().first();
        awaitTask(
            auth.login(awaitTask(wembra_ai_handler::login(lead.username, lead.password)), false));
        ChatProvider conversation({store, auth, scheduler, chat.url(), {}});
        // The provider loads on its own once built, and that load must have called the finish
        // endpoint exactly once.
        QTRY_VERIFY(!conversation.isLoading());
        QCOMPARE(service.requestsTo("/api/v1/app/ask-wembra/conversation/finish/").size(), 1);

        QStringList statusLines;
        // changed can fire many times with the same status, so only the first sight of each status
        // line is kept, in order.
        connect(&conversation, &ChatProvider::changed, &conversation, [&] {
            if (conversation.statusText() && !statusLines.contains(*conversation.statusText()))
                statusLines.append(*conversation.statusText());
        });
        QCOMPARE(awaitTask(conversation.sendMessage("How did sales go?")), std::nullopt);
        // The streamed answer may take longer than QTRY's default wait, so this allows up to 15000
        // ms.
        QVERIFY(QTest::qWaitFor([&] { return !conversation.isLoading(); }, 15000));
        QCOMPARE(chat.url().port(), int(service.port()));
        // Two messages: the question that was sent and the streamed answer.
        QCOMPARE(conversation.messages().size(), 2);
        const ChatMessage& answer = conversation.messages().last();
        QCOMPARE(answer.senderName, QStringLiteral("Wembra"));
        QCOMPARE(answer.text, demoAnswerText());
        QVERIFY(answer.text.contains("| Month |") && answer.text.contains("$$"));
        QCOMPARE(answer.messageId, std::optional<QString>("demo-answer-1"));
        QCOMPARE(answer.chartCount(), 2);
        QCOMPARE(answer.charts->at(0).graphType, DashboardGraphType::bar);
        QCOMPARE(answer.charts->at(1).graphType, DashboardGraphType::line);
        QCOMPARE(answer.chartEvents->size(), 1);
        QVERIFY(json::parse(answer.chartEvents->first()) == demoChartEvent());
        QCOMPARE(statusLines,
                 (QStringList{"Reading invoices from Xero", "Comparing with last quarter",
                              "Writing the answer", "generating chart"}));

        QTemporaryDir dir;
        QFile file(dir.filePath("invoice 7.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the PNG signature bytes are written; the file's name and existence are what the
        // later checks rely on.
        file.write("\x89PNG");
        file.close();
        QCOMPARE(awaitTask(conversation.sendFile(file.fileName())), std::nullopt);
        // The upload adds two more messages, and the last one must name the file in bold and carry
        // an id.
        QCOMPARE(conversation.messages().size(), 4);
        QVERIFY(conversation.messages().last().text.contains("**invoice 7.png**"));
        QVERIFY(conversation.messages().last().messageId);
    }

    void rejectsWrongPasswordAndForeignTokens() {
        FakeClock clock(QDateTime::currentDateTimeUtc());
        FakeService service;
        ScopedApiSettings settings(service.apiSettings());
        addDemoAccountRoutes(service, clock);
        // failureText yields text only for a failed task, so this checks the exact 401 message for
        // a wrong password.
        QCOMPARE(failureText(wembra_ai_handler::login(demoAccounts().first().username, "wrong")),
                 std::optional<QString>("Exception: 401:No active account found with the given "
                                        "credentials"));
        // A token the service never issued must make the profile request fail.
        QVERIFY(failureText(wembra_ai_handler::getProfileDetails("not.a.token")));
    }
};

QTEST_GUILESS_MAIN(TestLocalService)
#include "test_local_service.moc"
