#include "features/chat/page/streaming_bubble.h"

#include "features/chat/chat_message_view.h"
#include "features/chat/message_bubble.h"
#include "features/chat/page/shimmer_label.h"
#include "markdown/markdown_view.h"
#include "theme/dark_theme.h"

#include <QVBoxLayout>

StreamingBubble::StreamingBubble(QWidget* parent)
    : QWidget(parent) {
    // Grows with the answer: only its new part needs drawing, here and in the bubble and the
    // text inside it. (Finished messages do without: Qt visits every widget that keeps its
    // drawing on each resize and each frame, which a long conversation would make many.)
    setAttribute(Qt::WA_StaticContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    m_status = new ShimmerLabel;
    m_status->setFixedWidth(ChatMessageView::kWidth);
    layout->addWidget(m_status, 0, Qt::AlignLeft);

    auto* bubble = new MessageBubble(false);
    bubble->setAttribute(Qt::WA_StaticContents);
    bubble->setFixedWidth(ChatMessageView::kWidth);
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(16, 16, 16, 16);
    m_markdown = new MarkdownView(bubble);
    m_markdown->setLayoutDirection(Qt::LeftToRight);
    m_markdown->setBackground(darkTheme().colors.surfaceDim);
    m_markdown->setFixedWidth(ChatMessageView::kTextWidth);
    m_markdown->setAttribute(Qt::WA_StaticContents);
    // Drawn again on every piece and every step of the scroll that follows it.
    m_markdown->setKeepsShapedText(true);
    inside->addWidget(m_markdown);
    layout->addWidget(bubble, 0, Qt::AlignLeft);
}

void StreamingBubble::setStatus(const QString& status) {
    m_status->setText(status);
}

void StreamingBubble::setText(const QString& markdown) {
    m_markdown->setMarkdown(markdown);
}
