#pragma once

#include "core/chat_message.h"

#include <QWidget>

class MarkdownView;
class QLabel;
class ShimmerLabel;

// The rounded box behind a message's text in the mini chat: surface dim, corners of radius 10,
// and a thin primary-colour border for the assistant's messages.
class MiniBubbleFrame : public QWidget {
    Q_OBJECT

public:
    explicit MiniBubbleFrame(bool bordered, QWidget* parent = nullptr);
    bool bordered() const { return m_bordered; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bordered;
};

// One message in the mini chat: the sender's name above a bubble with the text as markdown, at
// the left for the assistant's messages and at the right for the others. No copy, feedback or
// chart buttons: an answer's charts stay on the chat page. A short text gets a bubble as wide
// as the text.
class MiniChatBubble : public QWidget {
    Q_OBJECT

public:
    explicit MiniChatBubble(const ChatMessage& message, QWidget* parent = nullptr);

    // Fits the bubble to a row of this width.
    void fitToWidth(int rowWidth);

    QLabel* senderLabel() const { return m_sender; }
    MiniBubbleFrame* bubble() const { return m_bubble; }
    MarkdownView* markdownView() const { return m_markdown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_sender;
    MiniBubbleFrame* m_bubble;
    MarkdownView* m_markdown;
    int m_fittedTo = -1;
};

// The answer streaming in: the status line (or the assistant's name) with the shimmer over it,
// then an assistant's bubble with the text so far, as wide as the list allows.
class MiniStreamingBubble : public QWidget {
    Q_OBJECT

public:
    explicit MiniStreamingBubble(QWidget* parent = nullptr);

    void setStatus(const QString& status);
    void setText(const QString& markdown);
    // Fits the bubble to a row of this width.
    void fitToWidth(int rowWidth);

    ShimmerLabel* statusLabel() const { return m_status; }
    MarkdownView* markdownView() const { return m_markdown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ShimmerLabel* m_status;
    MiniBubbleFrame* m_bubble;
    MarkdownView* m_markdown;
};
