#pragma once

#include <QWidget>

#include <qcorotask.h>

class ChatProvider;
class MiniChatBubble;
class MiniStreamingBubble;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ListEndFollower;
class StreamingBubbleSync;

// The reduced chat of the mini chat window, on the same conversation as the chat page: the
// messages as simple bubbles, the answer streaming in, and a one-line input bar. The list
// follows the end of the conversation until the user scrolls back.
class MiniChatBody : public QWidget {
    Q_OBJECT

public:
    enum class SendIcon { send, hourglass, stop };

    explicit MiniChatBody(ChatProvider& chat, QWidget* parent = nullptr);

    // The send button and the Enter key: stop the answer that streams, or send the field's
    // trimmed text when there is one and no exchange runs; the field keeps it until it is sent.
    QCoro::Task<> send();

    bool autoScroll() const;
    SendIcon sendIcon() const { return m_sendIcon; }
    QPlainTextEdit* field() const { return m_field; }
    QToolButton* sendButton() const { return m_sendButton; }
    QScrollArea* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    MiniStreamingBubble* streamingBubble() const { return m_streaming; }
    // The message bubbles shown, oldest first.
    QList<MiniChatBubble*> bubbles() const { return m_bubbles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendBubble(qsizetype index);
    void clearBubbles();
    void refresh();
    void scrollToEnd();
    void fitFieldHeight();

    ChatProvider& m_chat;
    SendIcon m_sendIcon = SendIcon::send;

    QWidget* m_empty;
    QScrollArea* m_list;
    QVBoxLayout* m_items;
    QList<MiniChatBubble*> m_bubbles;
    MiniStreamingBubble* m_streaming;
    StreamingBubbleSync* m_answer;
    QPlainTextEdit* m_field;
    QToolButton* m_sendButton;
    ListEndFollower* m_follower = nullptr;
};
