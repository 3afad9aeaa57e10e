/*
 * Integration tests for how ChatProvider keeps and drops a conversation, run against a ChatFixture
 * that supplies a fake REST service, a scripted chat socket, a token store, auth, a scheduler and
 * a popup recorder. Each test builds a fresh fixture and provider in init, and creating a provider
 * posts to the finish path whenever a token is stored. The tests drive sendMessage, sendFile,
 * startNewConversation, clearMessages and sign-outs. They then check the changed signal, the
 * message list, the loading and streaming flags, popups and socket connections, including results
 * that arrive after the conversation was replaced.
 */
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_accounts.h"
#include "support/chat_fixture.h"
#include "support/task_helpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace chat_events;

namespace {

const QString kFinish = QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/");
const QString kUpload = QStringLiteral("/api/v1/app/document/upload/");
const QString kProfile = QStringLiteral("/api/v1/app/user/profile/");

// A well-formed upload reply, whose message id and summary become the assistant's reply.
const QByteArray kSummary = R"({"message_id":"f1","summary":"A receipt from Acme"})";
// A null message id means no summary, which is not an error.
const QByteArray kNullId = R"({"message_id":null})";
// A numeric summary, or a numeric id below, is treated as an internal error.
const QByteArray kNumericSummary = R"({"message_id":"f2","summary":5})";
const QByteArray kNumericId = R"({"message_id":7,"summary":"x"})";
const QByteArray kTooLarge = R"({"server_message":"File too large"})";

// A snapshot of the loading flag and the message count, taken at each changed signal.
struct Shown {
    bool loading;
    qsizetype messages;
    bool operator==(const Shown&) const = default;
};

// Lets QCOMPARE print Shown values when a comparison fails.
char* toString(const Shown& shown) {
    return qstrdup(qPrintable(
        QStringLiteral("{loading %1 messages %2}").arg(shown.loading).arg(shown.messages)));
}

} // namespace

// Registers std::optional<QString> for use as a data column.
Q_DECLARE_METATYPE(std::optional<QString>)

// New conversations, clearing, files and sign-outs: what the conversation keeps and drops.
class TestChatConversation : public QObject {
    Q_OBJECT

    std::optional<ChatFixture> m_f;
    // Held by pointer so a test can destroy and rebuild the provider, and so cleanup drops it
    // before the fixture it depends on.
    std::unique_ptr<ChatProvider> m_chat;
    QTemporaryDir m_dir;

    FakeService& rest() { return m_f->rest.service; }

    // One question answered, so there is a conversation to keep or drop.
    void converse() {
        // The script is stream start, one delta and done, which leaves two messages: the question
        // and the answer.
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Fine")).event(done("m1")));
        // nullopt means sendMessage accepted the question.
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("How are sales?"))), std::nullopt);
        QVERIFY(QTest::qWaitFor([this] { return !m_chat->isLoading(); }));
        QCOMPARE(m_chat->messages().size(), 2);
    }

    // An answer that streams until the test lets it go on.
    void startStreaming() {
        // awaitClientFrame holds the script after "partial" until the client sends a frame, so the
        // answer stays mid-stream.
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .event(delta("partial"))
                              .awaitClientFrame()
                              .event(delta(" late"))
                              .event(done("late")));
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Long question"))), std::nullopt);
        QVERIFY(QTest::qWaitFor([this] { return m_chat->streamBuffer() == "partial"; }));
    }

    QString imageFile() {
        // The file sits in a subdirectory, but the user's message shows only its file name.
        const QString path = m_dir.filePath(QStringLiteral("scans/receipt.png"));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("\x89PNG-bytes");
        return path;
    }

    void signInAsTheLead() {
        // Adds the demo account routes, signs in as the first demo account and hands its token to
        // auth.
        addDemoAccountRoutes(rest(), m_f->clock);
        const DemoAccount& lead = demoAccounts().first();
        const QString token = awaitTask(wembra_ai_handler::login(lead.username, lead.password));
        awaitTask(m_f->auth.login(token, false));
        QVERIFY(m_f->auth.jwtToken());
    }

private slots:
    void init() {
        // The fixture is built before the provider, and cleanup tears them down in reverse order.
        m_f.emplace();
        m_chat = m_f->makeProvider();
    }
    void cleanup() {
        m_chat.reset();
        m_f.reset();
    }

    void startsAConversationWhenCreated_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("status");
        QTest::newRow("finished") << true << 200;
        QTest::newRow("nothing to finish") << true << 404;
        // A failing finish on creation still shows no popup and leaves the provider idle and
        // empty.
        QTest::newRow("failing, without a word") << true << 500;
        QTest::newRow("no stored token") << false << 200;
    }
    void startsAConversationWhenCreated() {
        QFETCH(bool, stored);
        QFETCH(int, status);
        // Drops init's provider and its requests, so only this row's creation is counted.
        m_chat.reset();
        rest().clearRequests();
        rest().on("POST", kFinish, ScriptedResponse::json(status, "{}"));
        // With no stored token, creation makes no finish request at all.
        if (!stored)
            m_f->store.entries.clear();

        m_chat = m_f->makeProvider();
        QVERIFY(!m_chat->isLoading());
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(m_f->popups.isEmpty());
        const QList<RecordedRequest> finishes = rest().requestsTo(kFinish);
        QCOMPARE(finishes.size(), stored ? 1 : 0);
        if (stored)
            QCOMPARE(finishes.first().bearerToken(), m_f->token());
    }

    void restartsTheConversation_data() {
        // Status 0 stands for a missing token rather than a reply.
        QTest::addColumn<int>("status"); // 0: no stored token
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("finished") << 200 << "shown" << false << true;
        QTest::newRow("nothing to finish") << 404 << "shown" << false << true;
        // A failed restart shows a popup only when the page passed in is visible; a hidden page or
        // a null screen gets none.
        QTest::newRow("failing, screen shown") << 500 << "shown" << true << false;
        QTest::newRow("failing, screen hidden") << 400 << "hidden" << false << false;
        QTest::newRow("failing, no screen") << 400 << "none" << false << false;
        // A missing token counts as a failed restart: the popup is shown and the messages are
        // kept.
        QTest::newRow("no token, screen shown") << 0 << "shown" << true << false;
    }
    void restartsTheConversation() {
        QFETCH(int, status);
        QFETCH(QString, screen);
        QFETCH(bool, popup);
        QFETCH(bool, emptied);
        converse();
        rest().on("POST", kFinish, ScriptedResponse::json(status, "{}"));
        if (status == 0)
            m_f->store.entries.clear();
        QWidget page;
        if (screen == "shown")
            page.show();
        QList<Shown> shown;
        // listening is the connection context, so the lambda is disconnected when the test ends.
        QObject listening;
        connect(m_chat.get(), &ChatProvider::changed, &listening, [&] {
            shown.append({m_chat->isLoading(), m_chat->messages().size()});
        });

        awaitTask(m_chat->startNewConversation(screen == "none" ? nullptr : &page));

        // The first change shows loading with the old two messages still present, and the last
        // shows idle with the list either emptied or kept.
        QCOMPARE(shown.first(), (Shown{true, 2}));
        QCOMPARE(shown.last(), (Shown{false, emptied ? 0 : 2}));
        QCOMPARE(m_f->popups.size(), popup ? 1 : 0);
        if (popup) {
            // The popup is tied to the page that was passed in.
            QCOMPARE(m_f->popups.first().screen.data(), &page);
            QCOMPARE(m_f->popups.first().title, QStringLiteral("Conversation restart failed."));
            QCOMPARE(m_f->popups.first().message,
                     QStringLiteral("Please try again later, or contact your administrator."));
        }
    }

    // While the restart runs nothing can be asked, and an answer in progress is gone for good.
    void aRestartDropsTheAnswerInProgressAndRefusesNewWork() {
        startStreaming();
        rest().on("POST", kFinish, ScriptedResponse{200, {}, "{}", 300});
        // The restart task is left unawaited, so the checks below run while it is still in flight.
        auto restart = m_chat->startNewConversation(nullptr);

        // Starting a restart ends streaming at once and empties the stream buffer.
        QVERIFY(m_chat->isLoading() && !m_chat->isStreaming());
        QVERIFY(m_chat->streamBuffer().isEmpty());
        // While the restart runs, both questions and files are refused with kBusy.
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Meanwhile"))),
                 std::optional<QString>(ChatProvider::kBusy));
        QCOMPARE(awaitTask(m_chat->sendFile(imageFile())),
                 std::optional<QString>(ChatProvider::kBusy));
        // Clearing during a restart leaves the loading flag set.
        m_chat->clearMessages();
        QVERIFY(m_chat->isLoading());
        // The socket carrying the dropped answer is closed.
        QTRY_VERIFY(m_f->chat.connections().first()->hasEnded());

        awaitTask(std::move(restart));
        QVERIFY(!m_chat->isLoading());
        QVERIFY(m_chat->messages().isEmpty());
        // settle gives any late frames time to arrive, and none of them may reappear.
        settle(100);
        QVERIFY(m_chat->messages().isEmpty() && m_chat->streamBuffer().isEmpty());
        // No new socket connection was opened for the refused question.
        QCOMPARE(m_f->chat.connections().size(), 1);
    }

    void clearsTheList() {
        converse();
        QList<Shown> shown;
        QObject listening;
        connect(m_chat.get(), &ChatProvider::changed, &listening, [&] {
            shown.append({m_chat->isLoading(), m_chat->messages().size()});
        });
        // Counts messagesCleared emissions.
        QSignalSpy cleared(m_chat.get(), &ChatProvider::messagesCleared);
        m_chat->clearMessages();
        // clearMessages emits changed twice: first loading with the old list, then idle and empty.
        QCOMPARE(shown, (QList<Shown>{{true, 2}, {false, 0}}));
        QCOMPARE(cleared.size(), 1);
    }

    void sendsAFile_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("messageId");
        QTest::newRow("summary") << 201 << kSummary << "Wembra"
                                 << "A receipt from Acme" << std::optional<QString>("f1");
        QTest::newRow("no summary") << 200 << kNullId << "Wembra" << ChatProvider::kNoFileSummary
                                    << std::optional<QString>();
        // A 503 with an empty body is shown as no summary from the normal sender, not as an error.
        QTest::newRow("service failure")
            << 503 << QByteArray() << "Wembra" << ChatProvider::kNoFileSummary
            << std::optional<QString>();
        // A 413 rejection is shown from "Error" with the internal-error text.
        QTest::newRow("rejected") << 413 << kTooLarge << "Error" << ChatProvider::kInternalError
                                  << std::optional<QString>();
        QTest::newRow("summary not a text")
            << 201 << kNumericSummary << "Error" << ChatProvider::kInternalError
            << std::optional<QString>();
        QTest::newRow("message id not a text")
            << 201 << kNumericId << "Error" << ChatProvider::kInternalError
            << std::optional<QString>();
    }
    void sendsAFile() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, sender);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, messageId);
        rest().on("POST", kUpload,
                  ScriptedResponse{status, {{"Content-Type", "application/json"}}, body, 100});
        // Left unawaited so the state right after sending can be checked.
        auto upload = m_chat->sendFile(imageFile());

        // The user's message appears at once, naming only the file.
        QCOMPARE(m_chat->messages().size(), 1);
        QCOMPARE(m_chat->messages().first().role, QStringLiteral("User"));
        QCOMPARE(m_chat->messages().first().senderName, ChatFixture::kUserName);
        QCOMPARE(m_chat->messages().first().text, QStringLiteral("[File Uploaded: receipt.png]"));
        QVERIFY(m_chat->isLoading() && !m_chat->isStreaming());
        // Sending a file records one interaction with the scheduler.
        QCOMPARE(m_f->scheduler.interactions, 1);

        const std::optional<QString> result = awaitTask(std::move(upload));
        // Only the "Error" rows return kInternalError, and all other rows return nullopt.
        QCOMPARE(result, sender == "Error" ? std::optional<QString>(ChatProvider::kInternalError)
                                           : std::nullopt);
        QVERIFY(!m_chat->isLoading());
        QCOMPARE(m_chat->messages().size(), 2);
        const ChatMessage& reply = m_chat->messages().last();
        QCOMPARE(reply.role, QStringLiteral("assistant"));
        QCOMPARE(reply.senderName, sender);
        QCOMPARE(reply.text, text);
        QCOMPARE(reply.messageId, messageId);
        QCOMPARE(rest().requestsTo(kUpload).first().bearerToken(), m_f->token());
        // Uploads go over REST only, so no chat socket is opened.
        QVERIFY(m_f->chat.connections().isEmpty());
    }

    // A result that comes back after the conversation was replaced belongs to no one.
    void anUploadsSummaryAfterANewConversationIsDropped() {
        // This summary arrives only after the restart below has replaced the conversation.
        rest().on("POST", kUpload, ScriptedResponse{201, {}, kSummary, 300});
        auto upload = m_chat->sendFile(imageFile());
        awaitTask(m_chat->startNewConversation(nullptr));
        // The stale upload resolves to nullopt and appends nothing.
        QCOMPARE(awaitTask(std::move(upload)), std::nullopt);
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(!m_chat->isLoading());
        // The next question is not held up by the dropped upload.
        converse();
    }

    void everySignOutEmptiesTheConversation_data() {
        // during picks what is in progress at sign-out; forced signs out through a 401 on the
        // profile load instead of logout.
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("forced");
        QTest::newRow("sign-out") << "idle" << false;
        QTest::newRow("forced by a failed details load") << "idle" << true;
        QTest::newRow("sign-out during an answer") << "answer" << false;
        QTest::newRow("forced during an answer") << "answer" << true;
        QTest::newRow("sign-out during an upload") << "upload" << false;
    }
    void everySignOutEmptiesTheConversation() {
        QFETCH(QString, during);
        QFETCH(bool, forced);
        signInAsTheLead();
        converse();
        // The sender name comes from the signed-in demo account.
        QCOMPARE(m_chat->messages().first().senderName, QStringLiteral("Lena Marsh"));
        // Holds the upload task when one is pending, so it can be awaited after sign-out.
        std::optional<QCoro::Task<std::optional<QString>>> upload;
        if (during == "answer") {
            startStreaming();
        } else if (during == "upload") {
            rest().on("POST", kUpload, ScriptedResponse{201, {}, kSummary, 300});
            upload = m_chat->sendFile(imageFile());
        }

        if (forced) {
            rest().on("GET", kProfile, ScriptedResponse::json(401, "{}"));
            // The 401 from the profile load during this check forces the sign-out.
            m_f->auth.checkUserSetupComplete();
        } else {
            awaitTask(m_f->auth.logout());
        }
        // QTRY, because the forced sign-out finishes asynchronously.
        QTRY_VERIFY(!m_f->auth.jwtToken());

        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(!m_chat->isLoading() && !m_chat->isStreaming());
        if (upload)
            QCOMPARE(awaitTask(std::move(*upload)), std::nullopt);
        if (during == "answer")
            QTRY_VERIFY(m_f->chat.connections().last()->hasEnded());
        settle(100);
        // Nothing that arrives later refills the list or the buffer.
        QVERIFY(m_chat->messages().isEmpty() && m_chat->streamBuffer().isEmpty());
    }
};

// A full application main, since the tests create a QWidget.
QTEST_MAIN(TestChatConversation)
#include "test_chat_conversation.moc"
