#pragma once

#include "core/chat_message.h"
#include "core/dashboard_chart_tile.h"
#include "core/one_shot_timer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class AuthProvider;
class ReminderScheduler;
class QWebSocket;
class QWidget;
class SecureStore;

// The conversation with the assistant: the messages, the answer streaming in over a chat socket
// of its own per question, and the flags the chat screens read. Every change a screen shows is
// announced through changed(); the finer signals let a list add one view per message and let
// only the streaming bubble follow the answer.
//
// An exchange is idle (isLoading clear), waiting (isLoading, not isStreaming) or streaming
// (both). One exchange at a time: questions and uploads are refused while one runs or while a
// new conversation is being started.
class ChatProvider : public QObject {
    Q_OBJECT

public:
    // Shows a failure on a screen: (screen, message, title).
    using PopupPresenter = std::function<void(QWidget*, const QString&, const QString&)>;

    // A service that takes the connection and sends no event that it understands ends the
    // exchange as a failed socket after this long. Once an event has been understood an answer
    // may take as long as it needs.
    static constexpr std::chrono::milliseconds kConnectTimeout{30'000};

    struct Services {
        SecureStore& store;
        // Followed for sign-outs: every sign-out empties the conversation.
        AuthProvider& auth;
        ReminderScheduler& scheduler;
        QUrl chatSocketUrl;
        PopupPresenter showPopup;
        // How long a chat socket may stay silent before its first event.
        std::chrono::milliseconds connectTimeout = kConnectTimeout;
        // The timer of that wait; tests run it on a fake clock.
        OneShotTimerFactory timers = makeEventLoopTimer;
    };

    static inline const QString kDefaultAssistantName = QStringLiteral("Wembra");

    static inline const QString kAuthenticationRequired =
        QStringLiteral("Authentication required. Please log in again.");
    static inline const QString kInternalError =
        QStringLiteral("Internal error, we apologise for the inconvenience. Clicking \"start new "
                       "conversation\" or restarting the app sometimes fixes the issue.");
    static inline const QString kConnectionProblem =
        QStringLiteral("There was a problem connecting to the server. Please try again.");
    static inline const QString kBusy =
        QStringLiteral("Please wait until the current answer has finished.");
    static inline const QString kNoFileSummary =
        QStringLiteral("The server did not return any message for this file.");
    static inline const QString kRestartFailedTitle =
        QStringLiteral("Conversation restart failed.");
    static inline const QString kRestartFailedMessage =
        QStringLiteral("Please try again later, or contact your administrator.");
    static inline const QString kAnswerTooLarge =
        QStringLiteral("The answer is larger than the program can show; it was not read.");

    // Starts a new conversation at once, without a screen and without waiting for it.
    explicit ChatProvider(Services services, QString assistantName = kDefaultAssistantName,
                          std::optional<QString> mode = std::nullopt, QObject* parent = nullptr);
    ~ChatProvider() override;

    // The program's instance, created on first use.
    static ChatProvider& instance();

    const std::optional<QString>& mode() const { return m_mode; }
    const QString& assistantName() const { return m_assistantName; }
    // Oldest first; only appended to, or emptied as a whole.
    const QList<ChatMessage>& messages() const { return m_messages; }
    bool isLoading() const { return m_isLoading || m_busyRuns > 0; }
    bool isStreaming() const { return m_isStreaming; }
    const QString& streamBuffer() const { return m_streamBuffer; }
    const std::optional<QString>& statusText() const { return m_statusText; }
    const std::optional<QList<DashboardChartTile>>& pendingCharts() const {
        return m_pendingCharts;
    }
    const QStringList& pendingChartEvents() const { return m_pendingChartEvents; }

    // The answer in progress as the screens show it: an unfinished trailing table hidden,
    // emphasis normalised. Worked out once per change of the stream, however many views ask.
    const QString& displayStreamText() const;
    QString _rawDisplayStreamText() const;

    // Appends the question and opens its chat socket; the answer arrives as events. Gives a
    // text when nothing was sent (no stored token, another exchange running, no socket).
    QCoro::Task<std::optional<QString>> sendMessage(QString question);
    // Ends the answer in progress at the user's request, or the wait for it to begin; the
    // conversation stays as it stands.
    void stopStreaming();
    // Drops the exchange in progress, asks the service to finish the conversation and empties
    // the list. A failure is shown on the screen when it is still shown.
    QCoro::Task<> startNewConversation(QWidget* screen = nullptr);
    void clearMessages();
    // Uploads an image; the service's summary becomes the assistant's reply.
    QCoro::Task<std::optional<QString>> sendFile(QString filePath);

signals:
    void changed();
    // Emitted as each message is appended, before changed().
    void messageAppended(qsizetype index);
    // Emitted when the list has been emptied, before changed().
    void messagesCleared();
    // The streamed text or the status line of the answer in progress changed.
    void streamUpdated();

private:
    // How a question or file begins: the signed-in sender, or else the reply to give at once
    // (none when the exchange was dropped before it began).
    struct Opening {
        std::optional<QString> token;
        QString senderName;
        std::optional<QString> reply;
        quint64 epoch = 0;
    };
    // Claims the one exchange and reads the sender from the stored token.
    QCoro::Task<Opening> openExchange();

    void _handleStreamEvent(const QString& frame);
    void applyStreamEvent(const QString& frame);
    void _finalizeStreamedMessage(std::optional<QString> messageId);
    void _handleDisconnect();

    bool openChannel(const QString& token, const QString& question);
    void onChannelError(QWebSocket* socket);
    void onChannelEnd(QWebSocket* socket);
    // Ends the exchange as failed, with the assistant's message saying why.
    void failExchange(const QString& message);
    // Stops listening to the socket, then closes it: nothing it still sends can reach the state.
    void retireChannel(bool failed = false);
    // Clears the answer in progress and ends the exchange, without announcing.
    void resetExchange();
    // Ends the exchange in progress for good: results still on their way are dropped.
    void abandonExchange();
    void emptyList();
    void appendMessage(ChatMessage message);
    void appendAnswer(std::optional<QString> messageId);
    void setStreamBuffer(QString text);
    void followSignIn();

    SecureStore& m_store;
    AuthProvider& m_auth;
    ReminderScheduler& m_scheduler;
    QUrl m_chatSocketUrl;
    PopupPresenter m_showPopup;
    // Runs from the socket's opening to its first event that is understood.
    std::unique_ptr<OneShotTimer> m_connectTimer;
    std::chrono::milliseconds m_connectTimeout;

    std::optional<QString> m_mode;
    QString m_assistantName;
    QList<ChatMessage> m_messages;
    bool m_isLoading = false;
    QPointer<QWebSocket> m_channel;
    bool m_isStreaming = false;
    QString m_streamBuffer;
    std::optional<QString> m_statusText;
    std::optional<QList<DashboardChartTile>> m_pendingCharts;
    QStringList m_pendingChartEvents;

    // A question or file from its call to the end of its exchange, token read included.
    bool m_exchangeOpen = false;
    // Restarts and clears under way; isLoading stays set while any runs.
    int m_busyRuns = 0;
    // Bumped whenever the conversation is replaced or emptied; work started before compares it
    // and drops its result.
    quint64 m_epoch = 0;
    std::optional<QString> m_signedInToken;

    mutable QString m_displayText;
    mutable bool m_displayTextStale = false;
};
