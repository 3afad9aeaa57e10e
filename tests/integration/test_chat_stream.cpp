/*
 * Integration tests that drive a ChatProvider against a fake chat socket service held in a
 * ChatFixture, then check the conversation, the provider's signals and the frames the client sends
 * back. Each test scripts what the service will send, queues the script on the fake service before
 * asking, and each new connection takes the next queued script in order. init builds a fresh
 * fixture and provider for every test and data row, and cleanup tears them down again. Some tests
 * put the timers on a fake clock and advance it by hand, so the connect time-out can be hit to the
 * millisecond.
 */
#include "core/http_transport.h"
#include "core/task_utils.h"
#include "support/chat_fixture.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace chat_events;

namespace {

// A dash event with a single "tile" object holding a two-point bar chart and metadata; tests
// expect its title to be the first chart collected.
const QByteArray kOneChartEvent =
    R"({"event":"dash","tool_name":"xero_sales","tile":{"graph_type":"bar","title":"Sales","data":[{"x":"Jan","y":3},{"x":"Feb","y":5}],"metadata":{"data_points":2,"datasource":"Xero"}}})";
// A dash event with a "tiles" array of two charts, the second with empty data; together with the
// single-tile event it makes three charts, titled Sales, Cash, Mix in arrival order.
const QByteArray kTwoChartsEvent =
    R"({"event":"dash","tiles":[{"graph_type":"line","title":"Cash","data":[{"x":"Q1","y":1.5}]},{"graph_type":"pie","title":"Mix","data":[]}]})";
// The chart's data is an object instead of an array; the invalid-frames row counts this event
// among its six reports, so it is rejected rather than collected.
const QByteArray kUnreadableChartEvent =
    R"({"event":"dash","tiles":[{"graph_type":"bar","title":"Broken","data":{"x":"Jan"}}]})";

// The frame the client must send once connected for a plain question: no stop reason and no "mode"
// key when the provider has no mode.
const QByteArray kPlainStart = R"({"type":"start","question":"How are sales?","stop":""})";
const QByteArray kEscapedStart = "{\"type\":\"start\",\"question\":\"Say \\\"h\xc3\xa9\\\"\\n\","
                                 "\"stop\":\"\"}";
// The "mode" key follows "stop", and only when the provider was built with a mode.
const QByteArray kModeStart = R"({"type":"start","question":"Hi","stop":"","mode":"mini"})";
// A stop request is a start frame with an empty question and a stop reason; the client sends it
// last when the user stops.
const QByteArray kStop = R"({"type":"start","question":"","stop":"user_req"})";
const QByteArray kModeStop = R"({"type":"start","question":"","stop":"user_req","mode":"mini"})";
// An event name that is not a string, a text that is an array, and a frame with no event name;
// each of these is reported once as invalid.
const QByteArray kInvalidEvent = R"({"event":7})";
const QByteArray kInvalidText = R"({"event":"delta","text":["x"]})";
const QByteArray kNoEventName = R"({"text":"no name"})";
// A missing text and a null text are accepted as empty, with no report.
const QByteArray kBareStart = R"({"event":"stream_start"})";
const QByteArray kNullDelta = R"({"event":"delta","text":null})";
const QByteArray kBareDone = R"({"event":"done"})";

// What one announcement showed.
struct Shown {
    // Whether a question is in flight; it stays true from the question until the answer ends or
    // fails.
    bool loading;
    bool streaming;
    // nullopt means no status line is shown.
    std::optional<QString> status;
    QString buffer;
    // The number of messages when the announcement came, not their contents.
    qsizetype messages;
    // Defaulted equality lets QCOMPARE compare whole lists of snapshots.
    bool operator==(const Shown&) const = default;
};

// QTest prints a failing Shown through this overload and frees the result with delete[], which
// suits qstrdup's allocation; the two-string arg call fills %3 and %4 together.
char* toString(const Shown& shown) {
    return qstrdup(
        qPrintable(QStringLiteral("{loading %1 streaming %2 status %3 buffer \"%4\" "
                                  "messages %5}")
                       .arg(shown.loading)
                       .arg(shown.streaming)
                       .arg(shown.status.value_or(QStringLiteral("<none>")), shown.buffer)
                       .arg(shown.messages)));
}

} // namespace

// Registers the types with the meta-type system so addColumn, QFETCH and QSignalSpy can carry
// them.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)

// The chat socket protocol, against a fake chat service.
class TestChatStream : public QObject {
    Q_OBJECT

    std::optional<ChatFixture> m_f;
    // Replaced in several tests by a provider built with a mode, a URL or fixture settings changed
    // after init.
    std::unique_ptr<ChatProvider> m_chat;

    // Waits only for the send task, which ends once the question is out; the answer is still
    // pending afterwards, and nullopt means the send reported no failure.
    void ask(const QString& question = QStringLiteral("How are sales?")) {
        QCOMPARE(awaitTask(m_chat->sendMessage(question)), std::nullopt);
    }
    // QTest::qWaitFor gives up after its default five seconds, failing the test.
    void waitForIdle() {
        QVERIFY(QTest::qWaitFor([this] { return !m_chat->isLoading(); }));
    }
    // Connections are indexed in arrival order; returns null if the index-th one never came in
    // time.
    ChatConnection* connection(int index) {
        if (!m_f->chat.waitForConnections(index + 1))
            return nullptr;
        return m_f->chat.connections().at(index);
    }

private slots:
    // Runs before every test function and every data row, so no state carries between them.
    void init() {
        m_f.emplace();
        m_chat = m_f->makeProvider();
    }
    // The provider is destroyed first, so it never outlives the fixture that made it.
    void cleanup() {
        m_chat.reset();
        m_f.reset();
    }

    // Three rows: a plain question, one needing escapes, and a provider with a mode.
    void opensTheSocketWithTwoHeadersAndSendsTheQuestionOnConnect_data() {
        QTest::addColumn<std::optional<QString>>("mode");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("plain") << std::optional<QString>() << QStringLiteral("How are sales?")
                               << kPlainStart;
        QTest::newRow("quotes and accents")
            << std::optional<QString>() << QStringLiteral("Say \"h\u00e9\"\n") << kEscapedStart;
        QTest::newRow("mode") << std::optional<QString>(QStringLiteral("mini"))
                              << QStringLiteral("Hi") << kModeStart;
    }
    // The question is appended at once as a User message with no id or charts, and the provider is
    // loading but not yet streaming, after exactly one announcement.
    void opensTheSocketWithTwoHeadersAndSendsTheQuestionOnConnect() {
        QFETCH(std::optional<QString>, mode);
        QFETCH(QString, question);
        QFETCH(QByteArray, frame);
        // Replaces the provider from init with one built for the row's mode.
        m_chat = m_f->makeProvider(mode);
        QSignalSpy announced(m_chat.get(), &ChatProvider::changed);

        ask(question);
        QCOMPARE(m_chat->messages().size(), 1);
        const ChatMessage& sent = m_chat->messages().first();
        QCOMPARE(sent.role, QStringLiteral("User"));
        QCOMPARE(sent.senderName, ChatFixture::kUserName);
        QCOMPARE(sent.text, question);
        QVERIFY(!sent.messageId && !sent.charts && !sent.chartEvents);
        QVERIFY(m_chat->isLoading() && !m_chat->isStreaming());
        QCOMPARE(announced.size(), 1);
        // Refused questions in aQuestionNeedsAStoredTokenWithAName leave this count at zero, so it
        // counts questions that actually go out.
        QCOMPARE(m_f->scheduler.interactions, 1);

        ChatConnection* socket = connection(0);
        QVERIFY(socket);
        QCOMPARE(socket->handshake().path, QStringLiteral("/ws/chat/"));
        // The list comparison is ordered and exact: these two headers, in this order, and nothing
        // else.
        const HeaderList expected = {{"Authorization", "Bearer " + m_f->token().toUtf8()},
                                     {"execute-level", test_credentials::kExecuteLevel}};
        QCOMPARE(socket->handshake().programHeaders(), expected);
        // Sent on connect: a frame handed over before the handshake would never arrive.
        QTRY_COMPARE(socket->clientFrames(), QList<QByteArray>{frame});
    }

    // Each row lists the frames the service sends, the answer text and id expected, and how many
    // "Error parsing message: " lines stderr should show.
    void appliesTheEventsOfAnAnswer_data() {
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("messageId");
        QTest::addColumn<int>("reportedInvalid");
        // Serializes a chat_events JSON builder into the text of one frame.
        const auto f = [](const Json& event) {
            return QByteArray::fromStdString(event.dump());
        };
        QTest::newRow("Hel + lo + done")
            << QList<QByteArray>{f(streamStart()), f(delta("Hel")), f(delta("lo")), f(done("m1"))}
            << QStringLiteral("Hello") << std::optional<QString>("m1") << 0;
        // A done straight after stream_start still yields an answer, with empty text and the given
        // id.
        QTest::newRow("done right after stream_start")
            << QList<QByteArray>{f(streamStart()), f(done("m2"))} << QString()
            << std::optional<QString>("m2") << 0;
        // The delta before stream_start is dropped, and done(nullptr) leaves the answer without an
        // id.
        QTest::newRow("deltas before stream_start are lost")
            << QList<QByteArray>{f(delta("early")), f(streamStart()), f(delta("kept")),
                                 f(done(nullptr))}
            << QStringLiteral("kept") << std::optional<QString>() << 0;
        // The error event clears the status line set by the tool event but keeps the buffer, so
        // "a" and "b" join, and it is not counted as invalid.
        QTest::newRow("error event clears only the status line")
            << QList<QByteArray>{f(streamStart()), f(tool("Reading")),
                                 f(delta("a")),    f({{"event", "error"}, {"text", "tool failed"}}),
                                 f(delta("b")),    f(done("m3"))}
            << QStringLiteral("ab") << std::optional<QString>("m3") << 0;
        // The ping and the done with a numeric id make the two reports; that done does not end the
        // answer, so "b" is still appended and "m4" becomes the id.
        QTest::newRow("unknown event and numeric id change nothing")
            << QList<QByteArray>{f(streamStart()), f(delta("a")), f({{"event", "ping"}}),
                                 f(done(5)),       f(delta("b")), f(done("m4"))}
            << QStringLiteral("ab") << std::optional<QString>("m4") << 2;
        // Six reports: the non-JSON text, the array, the three invalid constants and the
        // unreadable chart event; the delta after them still applies.
        QTest::newRow("invalid frames are ignored")
            << QList<QByteArray>{f(streamStart()),      "not json",     "[1,2]",
                                 kInvalidEvent,         kInvalidText,   kNoEventName,
                                 kUnreadableChartEvent, f(delta("ok")), f(done(nullptr))}
            << QStringLiteral("ok") << std::optional<QString>() << 6;
        // stream_start and done without text, and a null delta, are applied with no report.
        QTest::newRow("missing and null texts count as empty")
            << QList<QByteArray>{kBareStart, kNullDelta, f(delta("x")), kBareDone}
            << QStringLiteral("x") << std::optional<QString>() << 0;
    }
    void appliesTheEventsOfAnAnswer() {
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, messageId);
        QFETCH(int, reportedInvalid);
        // Queued before asking so the first connection plays these frames.
        ChatScript script;
        for (const QByteArray& frame : frames)
            script.frame(frame);
        m_f->chat.enqueue(script);

        // Started before asking so reports made while the frames are parsed are captured.
        StderrCapture errors;
        ask();
        waitForIdle();
        const QStringList reports =
            errors.lines().filter(QStringLiteral("Error parsing message: "));
        QCOMPARE(reports.size(), reportedInvalid);

        // The question and one answer; none of these rows carries a chart.
        QCOMPARE(m_chat->messages().size(), 2);
        const ChatMessage& answer = m_chat->messages().last();
        QCOMPARE(answer.role, QStringLiteral("assistant"));
        QCOMPARE(answer.senderName, QStringLiteral("Wembra"));
        QCOMPARE(answer.text, text);
        QCOMPARE(answer.messageId, messageId);
        QVERIFY(!answer.charts && !answer.chartEvents);
        QVERIFY(!m_chat->isStreaming() && !m_chat->statusText() &&
                m_chat->streamBuffer().isEmpty());
        // The client closes the socket once the answer is done.
        QTRY_VERIFY(connection(0)->hasEnded());
        // 1000 is the WebSocket close code for a normal closure.
        QCOMPARE(connection(0)->clientCloseCode(), std::optional<int>(1000));
    }

    // Each step of the answer is checked in the snapshot taken after every changed signal.
    void announcesEachStepOfAnAnswer() {
        m_f->chat.enqueue(ChatScript()
                              .event(tool("Reading invoices"))
                              .event(streamStart("Thinking"))
                              .event(tool("Querying Xero"))
                              .event(delta("| a |"))
                              .frame(kOneChartEvent)
                              .event(delta(" b |\n"))
                              .event(done("m1")));
        // One snapshot per announcement: the question, a tool status before streaming,
        // stream_start with its own status, a second tool status, a delta that clears the status,
        // the chart status, another delta, and finally done, which appends the answer and resets
        // everything.
        QList<Shown> shown;
        QStringList displayed;
        // Used as the connection's context, so the lambda is disconnected when this object is
        // destroyed, before the locals it captures.
        QObject listening;
        connect(m_chat.get(), &ChatProvider::changed, &listening, [&] {
            shown.append({m_chat->isLoading(), m_chat->isStreaming(), m_chat->statusText(),
                          m_chat->streamBuffer(), m_chat->messages().size()});
            displayed.append(m_chat->displayStreamText());
        });
        ask();
        waitForIdle();

        const QList<Shown> expected = {
            {true, false, std::nullopt, "", 1},
            {true, false, "Reading invoices", "", 1},
            {true, true, "Thinking", "", 1},
            {true, true, "Querying Xero", "", 1},
            {true, true, std::nullopt, "| a |", 1},
            {true, true, "generating chart", "| a |", 1},
            {true, true, std::nullopt, "| a | b |\n", 1},
            {false, false, std::nullopt, "", 2},
        };
        QCOMPARE(shown, expected);
        // A table still arriving is shown as the marker.
        QCOMPARE(displayed.at(6), QStringLiteral("\u23F3 *Generating table...*"));
    }

    // awaitClientFrame keeps the socket open after the last dash event, so pending charts can be
    // inspected before the test sends done itself.
    void collectsTheChartsOfEveryDashEvent() {
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .frame(kOneChartEvent)
                              .event(delta("Two charts"))
                              .frame(kTwoChartsEvent)
                              .awaitClientFrame());
        ask();
        // The raw dash frames are kept verbatim, as strings, in arrival order.
        QTRY_COMPARE(m_chat->pendingChartEvents().size(), 2);
        QCOMPARE(m_chat->pendingChartEvents(), (QStringList{QString::fromUtf8(kOneChartEvent),
                                                            QString::fromUtf8(kTwoChartsEvent)}));
        QVERIFY(m_chat->pendingCharts());
        QStringList titles;
        for (const DashboardChartTile& chart : *m_chat->pendingCharts())
            titles.append(chart.title);
        // One chart from the single tile, then two from the tiles array: three titles in all.
        QCOMPARE(titles, (QStringList{"Sales", "Cash", "Mix"}));

        // Sent from the service side of the first connection; the script is still waiting for a
        // client frame.
        connection(0)->send(QByteArray::fromStdString(done("m9").dump()));
        waitForIdle();
        const ChatMessage& answer = m_chat->messages().last();
        QCOMPARE(answer.text, QStringLiteral("Two charts"));
        // The three charts and both raw events move into the answer, and the pending ones are
        // cleared.
        QCOMPARE(answer.chartCount(), 3);
        QCOMPARE(answer.chartEvents->size(), 2);
        QCOMPARE(answer.chartEvents->first(), QString::fromUtf8(kOneChartEvent));
        QVERIFY(!m_chat->pendingCharts() && m_chat->pendingChartEvents().isEmpty());
    }

    // Four rows: text streamed, text with a mode, streamed with no text yet, and a stop before
    // stream_start.
    void stopsTheAnswerAtTheUsersRequest_data() {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("mode");
        QTest::addColumn<QByteArray>("stopFrame");
        QTest::newRow("after some text")
            << true << QStringLiteral("Hel") << std::optional<QString>() << kStop;
        QTest::newRow("with a mode")
            << true << QStringLiteral("Hel") << std::optional<QString>("mini") << kModeStop;
        QTest::newRow("before any text") << true << QString() << std::optional<QString>() << kStop;
        // The wait for the answer to begin ends too; the question stays.
        QTest::newRow("before stream_start")
            << false << QString() << std::optional<QString>() << kStop;
    }
    // The script sends a tool status, optionally stream_start with one chart and some text, then
    // waits for the client's stop frame before sending a late delta and done.
    void stopsTheAnswerAtTheUsersRequest() {
        QFETCH(bool, streamed);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, mode);
        QFETCH(QByteArray, stopFrame);
        m_chat = m_f->makeProvider(mode);
        ChatScript script;
        script.event(tool("Reading"));
        if (streamed)
            script.event(streamStart()).frame(kOneChartEvent);
        if (!text.isEmpty())
            script.event(delta(text.toUtf8().constData()));
        // What the service still sends after the stop must not reach the conversation.
        script.awaitClientFrame().event(delta(" late")).event(done("late"));
        m_f->chat.enqueue(script);
        ask();
        // Waits until the stop will hit the intended state: chart and text when streamed, only the
        // status line otherwise.
        if (streamed) {
            QTRY_COMPARE(m_chat->pendingChartEvents().size(), 1);
            QTRY_COMPARE(m_chat->streamBuffer(), text);
        } else {
            QTRY_COMPARE(m_chat->statusText(), std::optional<QString>("Reading"));
        }

        // Attached only now, so the spy counts just the stop's announcement.
        QSignalSpy announced(m_chat.get(), &ChatProvider::changed);
        m_chat->stopStreaming();
        // The stop takes effect at once: one announcement, and nothing loading, streaming or
        // pending.
        QCOMPARE(announced.size(), 1);
        QVERIFY(!m_chat->isLoading() && !m_chat->isStreaming() && !m_chat->statusText());
        QVERIFY(!m_chat->pendingCharts() && m_chat->pendingChartEvents().isEmpty());
        // Partial text becomes an answer with no id that carries the pending chart; with no text
        // no answer is added and the chart is dropped, as in the "before any text" row.
        QCOMPARE(m_chat->messages().size(), text.isEmpty() ? 1 : 2);
        if (!text.isEmpty()) {
            const ChatMessage& answer = m_chat->messages().last();
            QCOMPARE(answer.text, text);
            QCOMPARE(answer.messageId, std::nullopt);
            QCOMPARE(answer.chartCount(), 1);
            QCOMPARE(answer.chartEvents->size(), 1);
        }
        QTRY_VERIFY(connection(0)->hasEnded());
        // Two client frames: the start and the stop.
        QCOMPARE(connection(0)->clientFrames().size(), 2);
        QCOMPARE(connection(0)->clientFrames().last(), stopFrame);
        // After a pause, the late delta and done have changed neither the announcements nor the
        // messages.
        settle(100);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(m_chat->messages().size(), text.isEmpty() ? 1 : 2);
    }

    // Only an event understood ends the wait for the first event: after frames that are not
    // one, and then silence, the exchange fails at 30 s as a silent one does (on the fake
    // clock), and not a moment before.
    void aFrameNotUnderstoodKeepsTheWaitForTheFirstEvent_data() {
        // Each row sends one frame the client must report and not treat as the first event.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("binary");
        QTest::newRow("not JSON") << QByteArray("{\"event\":") << false;
        QTest::newRow("not an object") << QByteArray("[\"delta\"]") << false;
        QTest::newRow("an unknown event") << QByteArray(R"({"event":"ping"})") << false;
        QTest::newRow("a number for the text")
            << QByteArray(R"({"event":"delta","text":5})") << false;
        // Twenty thousand nested arrays inside an otherwise valid delta; it is rejected like the
        // other rows, not applied.
        QTest::newRow("nested past the limit")
            << R"({"event":"delta","text":"x","more":)" + QByteArray("[").repeated(20000) +
                   QByteArray("]").repeated(20000) + "}"
            << false;
        // A binary frame is not understood either, whatever its bytes.
        QTest::newRow("a binary frame") << QByteArray("bytes") << true;
    }
    void aFrameNotUnderstoodKeepsTheWaitForTheFirstEvent() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, binary);
        // The provider is rebuilt after this setting, so it is made with it.
        m_f->onTheFakeClock = true;
        m_chat = m_f->makeProvider();
        ChatScript script;
        if (binary)
            script.binary(frame);
        else
            script.frame(frame);
        m_f->chat.enqueue(script.awaitClientFrame());
        StderrCapture err;
        ask();
        // The clock is advanced only after the frame has arrived and been reported.
        QTRY_VERIFY(err.lines().join('\n').contains(QLatin1String("Error parsing message: ")));
        // One millisecond short of the connect time-out the exchange is still waiting, with only
        // the question shown.
        m_f->timers.advance(ChatProvider::kConnectTimeout - std::chrono::milliseconds(1));
        QVERIFY(m_chat->isLoading() && !m_chat->isStreaming());
        QCOMPARE(m_chat->messages().size(), 1);

        // The last millisecond fires the time-out: loading ends and an "Error" message with the
        // connection-problem text is appended.
        m_f->timers.advance(std::chrono::milliseconds(1));
        QVERIFY(!m_chat->isLoading());
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().senderName, QStringLiteral("Error"));
        QCOMPARE(m_chat->messages().last().text, ChatProvider::kConnectionProblem);
        QTRY_VERIFY(connection(0)->hasEnded());
    }

    // Stop ends a wait that nothing understood has answered, and keeps the conversation as it
    // stands; the next question goes through.
    void stopEndsAWaitAndKeepsTheConversation_data() {
        // An empty frame means the service sends nothing before waiting.
        QTest::addColumn<QByteArray>("frame"); // sent before the silence, if any
        QTest::newRow("nothing arrived") << QByteArray();
        QTest::newRow("after a malformed frame") << QByteArray("{\"event\"");
    }
    // A first exchange completes normally so the test can show the stop keeps the earlier
    // messages.
    void stopEndsAWaitAndKeepsTheConversation() {
        QFETCH(QByteArray, frame);
        m_f->onTheFakeClock = true;
        m_chat = m_f->makeProvider();
        m_f->chat.enqueue(
            ChatScript().event(streamStart()).event(delta("Hello")).event(done("m1")));
        ask(QStringLiteral("First?"));
        waitForIdle();
        QCOMPARE(m_chat->messages().size(), 2);

        ChatScript waiting;
        if (!frame.isEmpty())
            waiting.frame(frame);
        m_f->chat.enqueue(waiting.awaitClientFrame().event(delta(" late")).event(done("late")));
        StderrCapture err;
        ask(QStringLiteral("Second?"));
        // The start frame has reached the second connection, so the wait has begun.
        QTRY_VERIFY(connection(1) && connection(1)->clientFrames().size() == 1);
        if (!frame.isEmpty())
            QTRY_VERIFY(!err.lines().isEmpty());
        // Ten seconds on the fake clock is short of the time-out, so the exchange is still
        // waiting.
        m_f->timers.advance(std::chrono::seconds(10));
        QVERIFY(m_chat->isLoading() && !m_chat->isStreaming());

        m_chat->stopStreaming();
        QVERIFY(!m_chat->isLoading());
        // "First?", "Hello" and "Second?": no answer is added for the stopped wait.
        QCOMPARE(m_chat->messages().size(), 3);
        QCOMPARE(m_chat->messages().at(1).text, QStringLiteral("Hello"));
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Second?"));
        QTRY_VERIFY(connection(1)->hasEnded());
        QCOMPARE(connection(1)->clientFrames().last(), kStop);
        // The wait's time-out has gone with it.
        m_f->timers.advance(ChatProvider::kConnectTimeout);
        QCOMPARE(m_chat->messages().size(), 3);
        QCOMPARE(m_f->timers.activeCount(), 0);

        // The third question still goes through: five messages.
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Back")).event(done("m3")));
        ask(QStringLiteral("Third?"));
        waitForIdle();
        QCOMPARE(m_chat->messages().size(), 5);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Back"));
    }

    // The answer grows in place: a flood of small pieces arrives whole, and each piece costs
    // what it holds, not what came before it (measured in bench/hostile_answers).
    void aFloodOfSmallPiecesArrivesWhole() {
        // 5000 pieces of five characters each make a 25,000-character answer, which must arrive
        // intact.
        ChatScript script;
        script.event(streamStart());
        QString expected;
        for (int i = 0; i < 5000; ++i) {
            script.event(delta("word "));
            expected += QStringLiteral("word ");
        }
        m_f->chat.enqueue(script.event(done("m1")));
        ask();
        // A longer 30-second wait, since thousands of frames must pass before the answer ends.
        QVERIFY(QTest::qWaitFor([this] { return !m_chat->isLoading(); }, 30000));
        QCOMPARE(m_chat->messages().last().text, expected);
    }

    // A frame or an answer past the size limit ends the exchange with a message that says so,
    // instead of taking the memory.
    void anAnswerPastTheSizeLimitFailsWithItsMessage_data() {
        // One frame bigger than the limit, or many small pieces that pass it only together.
        QTest::addColumn<bool>("oneFrame");
        QTest::newRow("one frame") << true;
        QTest::newRow("many pieces") << false;
    }
    void anAnswerPastTheSizeLimitFailsWithItsMessage() {
        QFETCH(bool, oneFrame);
        // The limit holds while this object lives: one 5000-character delta passes 4096 by itself,
        // while 50 pieces of 100 reach 5000 only together.
        const ScopedAnswerLimit limit(4096);
        // Rebuilt after the limit is set, so the provider is made with it.
        m_chat = m_f->makeProvider();
        ChatScript script;
        script.event(streamStart());
        if (oneFrame) {
            script.event(delta(QByteArray(5000, 'x').constData()));
        } else {
            for (int i = 0; i < 50; ++i)
                script.event(delta(QByteArray(100, 'x').constData()));
        }
        m_f->chat.enqueue(script.event(done("m1")));
        ask();
        waitForIdle();
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().senderName, QStringLiteral("Error"));
        QCOMPARE(m_chat->messages().last().text, ChatProvider::kAnswerTooLarge);
        // The oversized text is discarded, not kept as a partial answer.
        QVERIFY(m_chat->streamBuffer().isEmpty());
    }

    // A clean close without done adds no message; a dropped or refused socket adds an "Error"
    // message.
    void endsTheExchangeWhenTheSocketEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("sender");
        QTest::newRow("closed without done") << "close" << QString();
        QTest::newRow("dropped") << "abort" << QStringLiteral("Error");
        QTest::newRow("refused") << "refused" << QStringLiteral("Error");
    }
    void endsTheExchangeWhenTheSocketEnds() {
        QFETCH(QString, how);
        QFETCH(QString, sender);
        // Opened only to get a port that is then closed again.
        std::optional<FakeChatSocket> closed;
        if (how == "refused") {
            // A port that was free a moment ago and is closed now.
            closed.emplace();
            const QUrl url = closed->url();
            closed.reset();
            m_chat = m_f->makeProvider(std::nullopt, url);
        } else {
            ChatScript script;
            script.event(streamStart()).frame(kOneChartEvent).event(delta("partial"));
            if (how == "close")
                script.close(20);
            else
                script.abort(20);
            m_f->chat.enqueue(script);
        }
        ask();
        waitForIdle();
        QVERIFY(!m_chat->isStreaming() && m_chat->streamBuffer().isEmpty());
        QVERIFY(!m_chat->pendingCharts() && m_chat->pendingChartEvents().isEmpty());
        // On a clean close the partial text and the chart are dropped, leaving only the question.
        if (sender.isEmpty()) {
            QCOMPARE(m_chat->messages().size(), 1);
            return;
        }
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().senderName, sender);
        QCOMPARE(m_chat->messages().last().role, QStringLiteral("assistant"));
        QCOMPARE(m_chat->messages().last().text, ChatProvider::kConnectionProblem);
    }

    // A service that takes the connection and never answers: after the connect time-out the
    // exchange ends as a failed socket, and the next question goes through.
    void aSilentServiceEndsTheExchangeAfterTheTimeOut_data() {
        // Either the opening request is never answered, or the socket opens and no event follows.
        QTest::addColumn<bool>("handshakeAnswered");
        QTest::newRow("opening request unanswered") << false;
        QTest::newRow("connected, no event") << true;
    }
    void aSilentServiceEndsTheExchangeAfterTheTimeOut() {
        QFETCH(bool, handshakeAnswered);
        // A 300 ms time-out on the real clock, so the QTRY wait below outlasts it.
        m_f->connectTimeout = std::chrono::milliseconds(300);
        m_chat = m_f->makeProvider();
        // An empty script accepts the connection but sends nothing; holding handshakes leaves the
        // opening request unanswered.
        if (handshakeAnswered)
            m_f->chat.enqueue(ChatScript());
        else
            m_f->chat.holdHandshakes();
        ask();
        QTRY_VERIFY(!m_chat->isLoading());
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().senderName, QStringLiteral("Error"));
        QCOMPARE(m_chat->messages().last().text, ChatProvider::kConnectionProblem);
        if (handshakeAnswered)
            QTRY_VERIFY(connection(0)->hasEnded());
        else
            QCOMPARE(m_f->chat.heldHandshakes(), 1);

        // Releasing the hold lets the next question connect.
        m_f->chat.holdHandshakes(false);
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Back")).event(done("m2")));
        ask(QStringLiteral("Again?"));
        waitForIdle();
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Back"));
    }

    // Only silence before the first event counts: an answer may pause as long as it needs.
    void aSlowAnswerIsNotCut() {
        // The first event arrives 100 ms in, within the 200 ms time-out; the later 300 ms pauses
        // exceed it but come after the first event, so they must not cut the answer.
        m_f->connectTimeout = std::chrono::milliseconds(200);
        m_chat = m_f->makeProvider();
        m_f->chat.enqueue(ChatScript()
                              .event(tool("Reading"), 100)
                              .event(streamStart(), 300)
                              .event(delta("Slow"), 300)
                              .event(done("m1"), 300));
        ask();
        // Roughly a second of pauses, well within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_chat->isLoading(), 5000);
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Slow"));
        QCOMPARE(m_chat->messages().last().messageId, std::optional<QString>("m1"));
    }

    // Unlike the refused row of endsTheExchangeWhenTheSocketEnds, here the send task itself
    // returns the failure text, and the message's sender is the lower-case "error".
    void reportsASocketThatCannotBeOpened() {
        m_chat =
            m_f->makeProvider(std::nullopt, QUrl(QStringLiteral("http://127.0.0.1:1/ws/chat/")));
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Hi"))),
                 std::optional<QString>(ChatProvider::kInternalError));
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().senderName, QStringLiteral("error"));
        QCOMPARE(m_chat->messages().last().text, ChatProvider::kInternalError);
        QVERIFY(!m_chat->isLoading());
    }

    // A finished socket's late frames, end and error reach nothing: the next exchange goes on.
    void anOldSocketCannotTouchTheNextExchange() {
        // After done the first script sends a late delta and done, then aborts, while the second
        // exchange is already under way.
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .event(delta("first"))
                              .event(done("m1"))
                              .event(delta(" late"))
                              .event(done("late"))
                              .abort());
        // The second script's pauses keep it running while the first socket's late frames and
        // abort arrive.
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart(), 100)
                              .event(delta("second"), 50)
                              .event(done("m2"), 50));
        // Guards against sending more than once, since the slot runs on every announcement.
        bool askedAgain = false;
        QObject listening;
        connect(m_chat.get(), &ChatProvider::changed, &listening, [&] {
            // The next question goes out the moment the first answer is done.
            if (!askedAgain && m_chat->messages().size() == 2 && !m_chat->isLoading()) {
                askedAgain = true;
                // Started without waiting, as a slot cannot await the task.
                startDetached(m_chat->sendMessage(QStringLiteral("And costs?")), "ask");
            }
        });
        ask();
        QTRY_VERIFY(askedAgain);
        // The second question is in flight, and it stays loading after the first socket ends and a
        // pause.
        QVERIFY(m_chat->isLoading());
        QTRY_VERIFY(connection(0)->hasEnded());
        settle(30);
        QVERIFY(m_chat->isLoading());
        QTRY_COMPARE(m_chat->messages().size(), 4);
        waitForIdle();
        QStringList texts;
        for (const ChatMessage& message : m_chat->messages())
            texts.append(message.text);
        // " late" never joined "first", and no message came from the late done.
        QCOMPARE(texts, (QStringList{"How are sales?", "first", "And costs?", "second"}));
        QCOMPARE(m_chat->messages().last().messageId, std::optional<QString>("m2"));
    }

    // A second question is refused while waiting for the first event, and again while streaming;
    // sending a file is refused too, and no second connection opens.
    void aSecondQuestionIsRefusedWhileOneIsAnswered() {
        m_f->chat.enqueue(ChatScript().event(streamStart()).awaitClientFrame());
        ask();
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Again"))),
                 std::optional<QString>(ChatProvider::kBusy));
        QTRY_VERIFY(m_chat->isStreaming());
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Again"))),
                 std::optional<QString>(ChatProvider::kBusy));
        QCOMPARE(awaitTask(m_chat->sendFile(QStringLiteral("/tmp/x.png"))),
                 std::optional<QString>(ChatProvider::kBusy));
        QCOMPARE(m_chat->messages().size(), 1);
        settle(50);
        QCOMPARE(m_f->chat.connections().size(), 1);
    }

    // With no stored token, both sends fail with the authentication text.
    void aQuestionNeedsAStoredTokenWithAName() {
        m_f->store.entries.remove(QStringLiteral("jwt_token"));
        QSignalSpy announced(m_chat.get(), &ChatProvider::changed);
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("Hi"))),
                 std::optional<QString>(ChatProvider::kAuthenticationRequired));
        QCOMPARE(awaitTask(m_chat->sendFile(QStringLiteral("/tmp/x.png"))),
                 std::optional<QString>(ChatProvider::kAuthenticationRequired));

        // A token whose name is a number, and text that is not a token, both fail with some
        // failure text.
        m_f->store.entries.insert(QStringLiteral("jwt_token"), makeJwt({{"name", 42}}));
        QVERIFY(failureText(m_chat->sendMessage(QStringLiteral("Hi"))));
        m_f->store.entries.insert(QStringLiteral("jwt_token"), QStringLiteral("not-a-token"));
        QVERIFY(failureText(m_chat->sendMessage(QStringLiteral("Hi"))));
        // None of these failures announced anything, added a message or counted an interaction.
        QCOMPARE(announced.size(), 0);
        QVERIFY(m_chat->messages().isEmpty());
        QCOMPARE(m_f->scheduler.interactions, 0);

        // None of the failures leaves the conversation busy.
        m_f->store.entries.insert(QStringLiteral("jwt_token"), m_f->token());
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(done("m1")));
        ask();
        waitForIdle();
        QCOMPARE(m_chat->messages().size(), 2);
    }

    void theListGrowsOneMessageAtATime() {
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .event(delta("a"))
                              .event(delta("b"))
                              .event(done("m1")));
        // messageAppended carries the index of the new message; streamUpdated fires once for
        // stream_start, once for each delta and once at the end.
        QSignalSpy appended(m_chat.get(), &ChatProvider::messageAppended);
        QSignalSpy streamed(m_chat.get(), &ChatProvider::streamUpdated);
        QSignalSpy cleared(m_chat.get(), &ChatProvider::messagesCleared);
        ask();
        waitForIdle();
        QCOMPARE(appended.size(), 2);
        // The question lands at index 0 and the answer at index 1, and the list is never cleared.
        QCOMPARE(appended.at(0).at(0).value<qsizetype>(), 0);
        QCOMPARE(appended.at(1).at(0).value<qsizetype>(), 1);
        QCOMPARE(streamed.size(), 4); // stream_start, two deltas, the end
        QCOMPARE(cleared.size(), 0);
    }
};

// Runs the tests with a non-GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this file.
QTEST_GUILESS_MAIN(TestChatStream)
#include "test_chat_stream.moc"
