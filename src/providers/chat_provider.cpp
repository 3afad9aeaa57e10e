#include "providers/chat_provider.h"

#include "build_config.h"
#include "components/custom_popup_dialog.h"
#include "core/api_settings.h"
#include "core/app_error.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "core/jwt.h"
#include "core/keychain_secure_store.h"
#include "core/reminder_scheduler.h"
#include "core/secure_store.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/conversation.h"
#include "markdown/markdown_utils.h"
#include "providers/auth_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

const QString kTokenKey = QStringLiteral("jwt_token");
const QString kErrorSender = QStringLiteral("Error");
const QString kFailedSocketSender = QStringLiteral("error");

// The "name" claim of the token; a token without one fails.
QString senderNameOf(const QString& token) {
    return json::requireText(jwt::decodeClaims(token), "name");
}

// A client frame: every value a string, keys in the order the service reads them.
QString clientFrame(const QString& question, const QString& stop,
                    const std::optional<QString>& mode) {
    Json frame = Json::object();
    frame["type"] = "start";
    frame["question"] = json::toStd(question);
    frame["stop"] = json::toStd(stop);
    if (mode)
        frame["mode"] = json::toStd(*mode);
    return QString::fromUtf8(json::serialize(frame));
}

// The text of an event member: a string, or empty when missing or null.
QString eventText(const Json& event, const char* key) {
    return json::optionalText(event, key).value_or(QString());
}

ChatMessage userMessage(const QString& senderName, const QString& text) {
    return {std::nullopt, ChatMessage::kUserRole, senderName, text, std::nullopt, std::nullopt};
}

ChatMessage assistantMessage(const QString& senderName, const QString& text,
                             std::optional<QString> messageId = std::nullopt) {
    return {std::move(messageId), ChatMessage::kAssistantRole, senderName, text, std::nullopt,
            std::nullopt};
}

void reportInvalidEvent(const QString& cause) {
    std::fprintf(stderr, "Error parsing message: %s\n", qPrintable(cause));
}

bool isSocketAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("ws") || url.scheme() == QLatin1String("wss"));
}

} // namespace

ChatProvider::ChatProvider(Services services, QString assistantName, std::optional<QString> mode,
                           QObject* parent)
    : QObject(parent)
    , m_store(services.store)
    , m_auth(services.auth)
    , m_scheduler(services.scheduler)
    , m_chatSocketUrl(std::move(services.chatSocketUrl))
    , m_showPopup(std::move(services.showPopup))
    , m_connectTimer(services.timers())
    , m_connectTimeout(services.connectTimeout)
    , m_mode(std::move(mode))
    , m_assistantName(std::move(assistantName))
    , m_signedInToken(m_auth.jwtToken()) {
    m_connectTimer->onTimeout = [this] {
        onChannelError(m_channel);
    };
    connect(&m_auth, &AuthProvider::changed, this, &ChatProvider::followSignIn);
    startDetached(startNewConversation(nullptr), "Starting a conversation failed");
}

ChatProvider::~ChatProvider() = default;

ChatProvider& ChatProvider::instance() {
    const auto showPopup = [](QWidget* screen, const QString& message, const QString& title) {
        startDetached(CustomPopupDialog::show(screen, message, title), "Restart failure popup");
    };
    static ChatProvider provider(
        {KeychainSecureStore::instance(), AuthProvider::instance(), ReminderScheduler::program(),
         QUrl(QString::fromUtf8(build_config::kChatSocketUrl)), showPopup});
    return provider;
}

const QString& ChatProvider::displayStreamText() const {
    if (m_displayTextStale) {
        m_displayText = markdown_utils::displayStreamText(m_streamBuffer);
        m_displayTextStale = false;
    }
    return m_displayText;
}

QString ChatProvider::_rawDisplayStreamText() const {
    return markdown_utils::_rawDisplayStreamText(m_streamBuffer);
}

void ChatProvider::setStreamBuffer(QString text) {
    m_streamBuffer = std::move(text);
    m_displayTextStale = true;
}

void ChatProvider::appendMessage(ChatMessage message) {
    m_messages.append(std::move(message));
    emit messageAppended(m_messages.size() - 1);
}

void ChatProvider::appendAnswer(std::optional<QString> messageId) {
    ChatMessage answer = assistantMessage(m_assistantName, m_streamBuffer, std::move(messageId));
    answer.charts = m_pendingCharts;
    if (!m_pendingChartEvents.isEmpty())
        answer.chartEvents = m_pendingChartEvents;
    appendMessage(std::move(answer));
}

void ChatProvider::emptyList() {
    if (m_messages.isEmpty())
        return;
    m_messages.clear();
    emit messagesCleared();
}

// ---- Questions and the chat socket ----

QCoro::Task<ChatProvider::Opening> ChatProvider::openExchange() {
    if (m_exchangeOpen || isLoading())
        co_return Opening{std::nullopt, QString(), kBusy, 0};
    m_exchangeOpen = true;
    const quint64 epoch = m_epoch;
    QPointer<ChatProvider> self(this);
    const auto current = [&] {
        return self && m_epoch == epoch;
    };

    std::optional<QString> token;
    QString name;
    std::exception_ptr failure;
    try {
        token = co_await m_store.read(kTokenKey);
        if (current() && token)
            name = senderNameOf(*token);
    } catch (...) {
        failure = std::current_exception();
    }
    // A new conversation or a sign-out came first: this exchange belongs to the old one.
    if (!current())
        co_return Opening{};
    if (failure || !token) {
        m_exchangeOpen = false;
        if (failure)
            std::rethrow_exception(failure);
        co_return Opening{std::nullopt, QString(), kAuthenticationRequired, 0};
    }
    co_return Opening{token, name, std::nullopt, epoch};
}

QCoro::Task<std::optional<QString>> ChatProvider::sendMessage(QString question) {
    const Opening opening = co_await openExchange();
    if (!opening.token)
        co_return opening.reply;

    appendMessage(userMessage(opening.senderName, question));
    m_isLoading = true;
    m_isStreaming = false;
    emit changed();
    startDetached(m_scheduler.recordInteraction(), "Recording the chat interaction failed");

    if (!openChannel(*opening.token, question)) {
        _handleDisconnect();
        appendMessage(assistantMessage(kFailedSocketSender, kInternalError));
        emit changed();
        co_return kInternalError;
    }
    co_return std::nullopt;
}

bool ChatProvider::openChannel(const QString& token, const QString& question) {
    if (!isSocketAddress(m_chatSocketUrl))
        return false;
    retireChannel();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_channel = socket;

    // A text handed over before the handshake is lost, so the question goes out on connect.
    connect(socket, &QWebSocket::connected, this,
            [socket, frame = clientFrame(question, QString(), m_mode)] {
                socket->sendTextMessage(frame);
            });
    // A frame beyond any real answer closes the socket (code 1009) before it takes the memory.
    socket->setMaxAllowedIncomingMessageSize(quint64(answerLimit()));
    socket->setMaxAllowedIncomingFrameSize(quint64(answerLimit()));
    connect(socket, &QWebSocket::textMessageReceived, this, &ChatProvider::_handleStreamEvent);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [](const QByteArray&) { reportInvalidEvent(QStringLiteral("a binary frame")); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] { onChannelError(socket); });
    // Qt announces a failed connection's end before its error: the end waits for one turn of
    // the event loop, so that an error that follows is reported as one.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        QMetaObject::invokeMethod(
            this, [this, ended = QPointer<QWebSocket>(socket)] { onChannelEnd(ended); },
            Qt::QueuedConnection);
    });

    QNetworkRequest request(m_chatSocketUrl);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("execute-level", ApiSettings::current().executeLevel);
    socket->open(request);
    m_connectTimer->start(m_connectTimeout);
    return true;
}

void ChatProvider::retireChannel(bool failed) {
    QWebSocket* socket = m_channel.data();
    m_channel.clear();
    m_connectTimer->stop();
    if (!socket)
        return;
    socket->disconnect(this);
    // A failed socket may still read as connected, but nothing can be written to it any more.
    if (!failed && socket->state() == QAbstractSocket::ConnectedState) {
        // The closing handshake still needs the socket; it goes once the service has answered.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // Qt always sends a close code; the service gets 1000 (normal closure).
        socket->close();
    } else {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        socket->deleteLater();
    }
}

void ChatProvider::onChannelError(QWebSocket* socket) {
    if (!socket || socket != m_channel)
        return;
    failExchange(kConnectionProblem);
}

void ChatProvider::onChannelEnd(QWebSocket* socket) {
    if (!socket || socket != m_channel)
        return;
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        failExchange(kAnswerTooLarge);
        return;
    }
    retireChannel();
    _handleDisconnect();
}

void ChatProvider::failExchange(const QString& message) {
    retireChannel(true);
    _handleDisconnect();
    appendMessage(assistantMessage(kErrorSender, message));
    emit changed();
}

void ChatProvider::_handleStreamEvent(const QString& frame) {
    // An invalid event is reported and ignored: the socket stays open and later events apply.
    try {
        applyStreamEvent(frame);
    } catch (const AppError& e) {
        reportInvalidEvent(e.text());
    } catch (const std::exception& e) {
        reportInvalidEvent(QString::fromUtf8(e.what()));
    }
}

void ChatProvider::applyStreamEvent(const QString& frame) {
    // Everything is read before anything is changed, so an invalid event changes nothing.
    const Json event = json::parse(frame);
    json::requireObject(event);
    const QString name = eventText(event, "event");
    const QString text = eventText(event, "text");

    if (name == QLatin1String("stream_start")) {
        m_isStreaming = true;
        setStreamBuffer(QString());
        m_statusText = text;
    } else if (name == QLatin1String("tool")) {
        m_statusText = text;
    } else if (name == QLatin1String("dash")) {
        const QList<DashboardChartTile> charts = jsonChartsToGraph(event);
        m_statusText = QStringLiteral("generating chart");
        if (!m_pendingCharts)
            m_pendingCharts.emplace();
        m_pendingCharts->append(charts);
        m_pendingChartEvents.append(frame);
    } else if (name == QLatin1String("delta")) {
        // An endless answer of small pieces is refused like one huge frame.
        if (m_streamBuffer.size() + text.size() > answerLimit()) {
            failExchange(kAnswerTooLarge);
            return;
        }
        m_statusText.reset();
        // In place: the work of one piece does not grow with the answer before it.
        m_streamBuffer.append(text);
        m_displayTextStale = true;
    } else if (name == QLatin1String("done")) {
        _finalizeStreamedMessage(json::optionalText(event, "assistant_message_id"));
        return;
    } else if (name == QLatin1String("error")) {
        m_statusText.reset();
    } else {
        throw DataError(QStringLiteral("Unknown event: ") + name);
    }
    // Only an event understood shows that the service is answering: a frame that is not one
    // keeps the wait for the first event running.
    m_connectTimer->stop();
    emit streamUpdated();
    emit changed();
}

// The socket is retired before the listeners hear of the end: one of them may start the next
// question at once, and its socket must not be the one closed here.
void ChatProvider::_finalizeStreamedMessage(std::optional<QString> messageId) {
    appendAnswer(std::move(messageId));
    resetExchange();
    retireChannel();
    emit streamUpdated();
    emit changed();
}

void ChatProvider::stopStreaming() {
    // A question still waiting for its answer to begin is stopped too: the user is never left
    // waiting with no way out but a new conversation.
    if (!m_channel || !m_isLoading)
        return;
    if (m_channel->state() == QAbstractSocket::ConnectedState)
        m_channel->sendTextMessage(clientFrame(QString(), QStringLiteral("user_req"), m_mode));
    if (!m_streamBuffer.isEmpty())
        appendAnswer(std::nullopt);
    resetExchange();
    retireChannel();
    emit streamUpdated();
    emit changed();
}

void ChatProvider::resetExchange() {
    m_isStreaming = false;
    m_isLoading = false;
    m_exchangeOpen = false;
    m_statusText.reset();
    setStreamBuffer(QString());
    m_pendingCharts.reset();
    m_pendingChartEvents = QStringList();
}

void ChatProvider::_handleDisconnect() {
    resetExchange();
    emit streamUpdated();
    emit changed();
}

void ChatProvider::abandonExchange() {
    ++m_epoch;
    retireChannel();
    resetExchange();
    emit streamUpdated();
}

// ---- Conversations ----

QCoro::Task<> ChatProvider::startNewConversation(QWidget* screen) {
    const QPointer<QWidget> caller(screen);
    QPointer<ChatProvider> self(this);
    ++m_busyRuns;
    abandonExchange();
    emit changed();

    bool finished = false;
    try {
        const std::optional<QString> token = co_await m_store.read(kTokenKey);
        if (self && token) {
            co_await wembra_ai_handler::resetConversation(*token);
            finished = true;
        }
    } catch (...) {
    }
    if (!self)
        co_return;

    if (finished)
        emptyList();
    else if (caller && caller->isVisible() && m_showPopup)
        m_showPopup(caller, kRestartFailedMessage, kRestartFailedTitle);
    --m_busyRuns;
    emit changed();
}

void ChatProvider::clearMessages() {
    ++m_busyRuns;
    abandonExchange();
    emit changed();
    emptyList();
    --m_busyRuns;
    emit changed();
}

void ChatProvider::followSignIn() {
    const std::optional<QString> token = m_auth.jwtToken();
    const bool signedOut = m_signedInToken && token != m_signedInToken;
    m_signedInToken = token;
    if (!signedOut)
        return;
    // One user's conversation never shows for the next.
    abandonExchange();
    emptyList();
    emit changed();
}

// ---- Files ----

QCoro::Task<std::optional<QString>> ChatProvider::sendFile(QString filePath) {
    const Opening opening = co_await openExchange();
    if (!opening.token)
        co_return opening.reply;
    QPointer<ChatProvider> self(this);

    const QString fileName = QFileInfo(QDir::fromNativeSeparators(filePath)).fileName();
    appendMessage(userMessage(opening.senderName,
                              QStringLiteral("[File Uploaded: ") + fileName + QLatin1Char(']')));
    m_isLoading = true;
    m_isStreaming = false;
    emit changed();
    startDetached(m_scheduler.recordInteraction(), "Recording the chat interaction failed");

    std::optional<ChatMessage> reply;
    try {
        const Json answer = co_await wembra_ai_handler::uploadFile(filePath, *opening.token);
        const std::optional<QString> messageId = json::optionalText(answer, "message_id");
        const QString summary = json::optionalText(answer, "summary").value_or(kNoFileSummary);
        reply = assistantMessage(m_assistantName, summary, messageId);
    } catch (...) {
    }
    // The summary of a file from a conversation that has since been replaced is dropped.
    if (!self || m_epoch != opening.epoch)
        co_return std::nullopt;

    std::optional<QString> result;
    if (!reply) {
        reply = assistantMessage(kErrorSender, kInternalError);
        result = kInternalError;
    }
    appendMessage(std::move(*reply));
    resetExchange();
    emit changed();
    co_return result;
}
