#pragma once

#include <QWidget>

class MarkdownView;
class ShimmerLabel;

// The answer as it streams in: the status line with its shimmer, and the bubble with the
// text so far. Only the text's open tail is rebuilt on each update.
class StreamingBubble : public QWidget {
    Q_OBJECT

public:
    explicit StreamingBubble(QWidget* parent = nullptr);

    void setStatus(const QString& status);
    void setText(const QString& markdown);

    ShimmerLabel* statusLabel() const { return m_status; }
    MarkdownView* markdownView() const { return m_markdown; }

private:
    ShimmerLabel* m_status;
    MarkdownView* m_markdown;
};
