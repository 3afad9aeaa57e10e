#pragma once

#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <functional>

class ChatProvider;
class ListEndFollower;
class QWidget;

// What the chat page's tab and the mini chat share about the answer in progress: their
// streaming bubble, shown while the answer streams (filled before it shows) and brought up to
// date at most once a frame, the list kept at its end meanwhile; what the send button does
// while an exchange runs; and how a question from the box is sent.
class StreamingBubbleSync : public QObject {
    Q_OBJECT

public:
    // What the send button stands for now.
    enum class SendAction { send, wait, stop };

    using Writer = std::function<void(const QString& status, const QString& text)>;

    StreamingBubbleSync(ChatProvider& chat, QWidget* bubble, Writer write, ListEndFollower& list,
                        QObject* parent);
    // For a bubble with setStatus() and setText().
    template <typename Bubble>
    StreamingBubbleSync(ChatProvider& chat, Bubble* bubble, ListEndFollower& list, QObject* parent)
        : StreamingBubbleSync(
              chat, bubble,
              [bubble](const QString& status, const QString& text) {
                  bubble->setStatus(status);
                  bubble->setText(text);
              },
              list, parent) {}

    // Fills the bubble with the answer as it stands.
    void update();
    // Shows the bubble while the answer streams, filled first, and hides it when it ends: for
    // each change the conversation announces.
    void refresh();

    SendAction sendAction() const;
    // A press of the send button while an exchange runs: stops the answer that streams or the
    // question still waiting for it (an upload goes on), and gives true. False when no exchange
    // runs.
    bool stopInsteadOfSend();

    static inline const QString kSendFailedTitle = QStringLiteral("Message Send Failed");
    static inline const QString kSendFailedMessage =
        QStringLiteral("There was a problem sending your message, please try again or contact "
                       "your administrator.");

    // Sends a question from the box; true once it is on the conversation, and only then may the
    // box let its text go. When the token cannot be had (the store fails, or holds none), the
    // send failure popup shows over the screen and nothing is sent. False without a popup when
    // another exchange came first.
    QCoro::Task<bool> sendQuestion(QString question, QWidget* screen);

private:
    void scheduleUpdate();

    ChatProvider& m_chat;
    QWidget* m_bubble;
    Writer m_write;
    ListEndFollower& m_list;
    bool m_updatePending = false;
};
