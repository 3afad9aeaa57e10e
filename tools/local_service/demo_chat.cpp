/*
 * Makes the fake service act as the demo assistant. A responder on the chat socket checks the
 * handshake path, the caller's account and that the frame is a start frame with a question. It
 * then plays a scripted answer: two tool events, a stream start, the answer text in small delta
 * pieces with the chart event placed before the paragraph about charts, and a done event carrying
 * a numbered message id. A counter shared by every call of the responder numbers the answers. The
 * upload, finish and feedback routes each need a signed-in account and otherwise give fixed
 * replies.
 */
#include "local_service/demo_chat.h"

#include "local_service/demo_accounts.h"
#include "support/fake_chat_socket.h"
#include "support/fake_service.h"

#include <QRegularExpression>

#include <memory>

namespace {

// How the answer trickles in: small pieces at a reading pace.
constexpr qsizetype kPieceLength = 18;
constexpr int kPieceDelayMs = 35;

const QString kChatPath = QStringLiteral("/ws/chat/");

// One chart data point: a category label on x and a number on y.
Json point(const char* x, double y) {
    return {{"x", x}, {"y", y}};
}

ScriptedResponse jsonResponse(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

// The uploaded file's name as the multipart head gives it.
QString uploadedName(const QByteArray& body) {
    // Compiled once and reused; only the first 4096 bytes of the body are searched, so a filename
    // given later, or none at all, yields "your file".
    static const QRegularExpression name(QStringLiteral("filename=\"([^\"]*)\""));
    const auto match = name.match(QString::fromUtf8(body.left(4096)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("your file");
}

// The question of a start frame; nothing for any other frame.
std::optional<QString> questionOf(const QByteArray& frame) {
    // Any exception from parsing, such as from malformed JSON, means the frame is not a start
    // frame.
    try {
        const Json start = json::parse(QString::fromUtf8(frame));
        // A frame counts only with type "start" and no non-empty "stop" text.
        if (json::optionalText(start, "type") != QStringLiteral("start") ||
            !json::optionalText(start, "stop").value_or(QString()).isEmpty())
            return std::nullopt;
        // A start frame without a question still yields a value, an empty string, so the responder
        // answers it.
        return json::optionalText(start, "question").value_or(QString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

ChatScript answerScript(int answerNumber) {
    ChatScript script;
    script.event({{"event", "tool"}, {"text", "Reading invoices from Xero"}}, 250)
        .event({{"event", "tool"}, {"text", "Comparing with last quarter"}}, 450)
        .event({{"event", "stream_start"}, {"text", "Writing the answer"}}, 300);

    const QString text = demoAnswerText();
    // The charts arrive with the paragraph that mentions them.
    const qsizetype chartsAt = text.indexOf(QStringLiteral("I have drawn"));
    bool chartsSent = false;
    for (qsizetype at = 0; at < text.size(); at += kPieceLength) {
        if (!chartsSent && at >= chartsAt) {
            script.event(demoChartEvent(), kPieceDelayMs);
            chartsSent = true;
        }
        // The last piece may be shorter than kPieceLength.
        script.event({{"event", "delta"}, {"text", json::toStd(text.mid(at, kPieceLength))}},
                     kPieceDelayMs);
    }
    // The message id ends with the answer's number, e.g. "demo-answer-3" for the third answer
    // since the service started.
    return script.event({{"event", "done"},
                         {"assistant_message_id", "demo-answer-" + std::to_string(answerNumber)}},
                        kPieceDelayMs);
}

} // namespace

QString demoAnswerText() {
    return QStringLiteral(
        "## Sales overview\n\n"
        "Here is what your connected sources show for the last quarter:\n\n"
        "- **Revenue** rose to \u00a3184,200, up 12% on the quarter before.\n"
        "- **Open invoices:** 23, of which 4 are _overdue_.\n"
        "- Pipedrive holds 11 deals in the *Proposal* stage.\n\n"
        "| Month | Revenue | Invoices |\n"
        "| --- | ---: | ---: |\n"
        "| April | \u00a358,400 | 41 |\n"
        "| May | \u00a361,100 | 44 |\n"
        "| June | \u00a364,700 | 47 |\n\n"
        "Revenue grew by $g = \\frac{R_{June} - R_{April}}{R_{April}} \\approx 10.8\\%$ over the "
        "quarter. At that pace a year ends at\n\n"
        "$$R_{year} = R_{June} \\times (1 + g)^{4}$$\n\n"
        "I have drawn the monthly revenue and the invoice trend as charts: open them with "
        "**View graphs**.\n");
}

// The data_points counts in metadata are written by hand to match the lists (3 and 6), so adding a
// point means changing both.
Json demoChartEvent() {
    const Json revenue = {
        {"graph_type", "bar"},
        {"title", "Monthly revenue"},
        {"x_label", "Month"},
        {"y_label", "Revenue (GBP)"},
        {"data", {point("April", 58400), point("May", 61100), point("June", 64700)}},
        {"metadata", {{"datasource", "Xero"}, {"data_points", 3}}}};
    const Json invoices = {{"graph_type", "line"},
                           {"title", "Invoices issued"},
                           {"x_label", "Month"},
                           {"y_label", "Invoices"},
                           {"data",
                            {point("January", 35), point("February", 38), point("March", 36),
                             point("April", 41), point("May", 44), point("June", 47)}},
                           {"metadata", {{"datasource", "Xero"}, {"data_points", 6}}}};
    // The charts travel under "tiles", one of the keys the dashboard's chart reader accepts.
    return {{"event", "dash"},
            {"text", ""},
            {"tool_name", "xero_sales_report"},
            {"tiles", {revenue, invoices}}};
}

void addDemoChat(FakeService& service, FakeChatSocket& chat, const Clock& clock) {
    // Held in a shared_ptr so the count outlives this call and is shared by every copy of the
    // responder; the pre-increment makes the first answer number 1.
    auto answers = std::make_shared<int>(0);
    chat.setResponder([&clock, answers](const ChatHandshake& handshake,
                                        const QByteArray& frame) -> std::optional<ChatScript> {
        // accountOf works on requests, so the handshake's path and headers are wrapped in one to
        // check the socket's credentials.
        RecordedRequest opening{"GET", handshake.path, {}, handshake.headers, {}};
        // Any failed check closes the socket without answering.
        if (handshake.path != kChatPath || !accountOf(opening, clock) || !questionOf(frame))
            return ChatScript().close();
        return answerScript(++*answers);
    });

    // The id is built from the body's size, so two uploads of equal size get the same id; the
    // summary's text is fixed apart from the file name.
    service.on("POST", "/api/v1/app/document/upload/", [&clock](const RecordedRequest& request) {
        if (!accountOf(request, clock))
            return jsonResponse(401, {{"server_message", "Not authenticated"}});
        const QString name = uploadedName(request.body);
        return jsonResponse(
            201, {{"message_id", "demo-file-" + std::to_string(request.body.size())},
                  {"summary",
                   json::toStd(QStringLiteral("I have read **%1**. It looks like a supplier "
                                              "invoice from Acme Ltd for \u00a31,240.00, due on "
                                              "30 June; ask me to match it against Xero.")
                                   .arg(name))}});
    });
    // Needs only a signed-in account; the body is not read.
    service.on("POST", "/api/v1/app/ask-wembra/conversation/finish/",
               [&clock](const RecordedRequest& request) {
                   if (!accountOf(request, clock))
                       return jsonResponse(401, {{"server_message", "Not authenticated"}});
                   return jsonResponse(200, {{"server_message", "Conversation finished."}});
               });
    // Like finish, it checks the account, ignores the body and answers 201.
    service.on("POST", "/api/v1/app/ask-wembra/conversation/feedback/",
               [&clock](const RecordedRequest& request) {
                   if (!accountOf(request, clock))
                       return jsonResponse(401, {{"server_message", "Not authenticated"}});
                   return jsonResponse(201, {{"server_message", "Thank you for your feedback."}});
               });
}
