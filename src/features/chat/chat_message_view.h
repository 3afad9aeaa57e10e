#pragma once

#include "core/chat_message.h"

#include <QWidget>

#include <qcorotask.h>

class AuthProvider;
class MarkdownView;
class QToolButton;
class QVBoxLayout;

// The view of one message in the assistant tab: the sender's name, the bubble with the text
// as markdown, the button that opens the answer's charts and the row of actions (copy, and for
// finished answers a thumb up and a thumb down). The feedback given is kept here only, so each
// new view of a message starts without it.
class ChatMessageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 740;
    // The text's width inside the bubble's 16 px margins; fixed, so it is laid out only once.
    static constexpr int kTextWidth = kWidth - 2 * 16;

    enum class FeedbackStatus { none, positive, negative };

    // The sign-in state is taken once, here; the view does not follow its changes.
    explicit ChatMessageView(ChatMessage message, QWidget* parent = nullptr);
    ChatMessageView(ChatMessage message, AuthProvider& auth, QWidget* parent = nullptr);

    const ChatMessage& message() const { return m_message; }
    FeedbackStatus feedbackStatus() const { return m_feedbackStatus; }

    // The controls, for the list that shows the view and for tests; absent ones are nullptr.
    // Where the sender's name is drawn, and on which side; where the bubble is.
    QRect senderRect() const;
    Qt::Alignment senderAlignment() const;
    QRect bubbleRect() const;
    MarkdownView* markdownView() const { return m_markdown; }
    QToolButton* chartsButton() const { return m_chartsButton; }
    QToolButton* copyButton() const { return m_copyButton; }
    QToolButton* thumbUpButton() const { return m_thumbUp; }
    QToolButton* thumbDownButton() const { return m_thumbDown; }

    // Copies the text unchanged and confirms with "Copied".
    void copyText();
    // Rate the answer; each does nothing once feedback was given. Failures are only written
    // to standard output: the thumbs stay as they were and may be tapped again.
    QCoro::Task<> upVote();
    // Asks for a reason first; cancelling the dialog sends nothing.
    QCoro::Task<> downVote();
    // Opens the charts dialog; nothing when the message has no charts.
    void openCharts();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> sendVote(FeedbackStatus outcome, QString thumb, QString reason);
    void refreshThumbs();
    // A notice through the shared popup dialog, not waited for.
    void showNotice(const QString& message, const QString& title);

    ChatMessage m_message;
    AuthProvider& m_auth;
    FeedbackStatus m_feedbackStatus = FeedbackStatus::none;
    bool m_voteRunning = false;
    QVBoxLayout* m_column; // the name is drawn in its top margin
    int m_nameHeight;
    QVBoxLayout* m_bubble;
    MarkdownView* m_markdown;
    QToolButton* m_chartsButton = nullptr;
    QToolButton* m_copyButton;
    QToolButton* m_thumbUp = nullptr;
    QToolButton* m_thumbDown = nullptr;
};
