/*
 * Lays out the mini chat's message rows. Each row is a side-margined column holding a small label
 * above a rounded MiniBubbleFrame that wraps a MarkdownView. MiniChatBubble holds one finished
 * message, aligned left for the assistant and right otherwise, and sizes its bubble to the text's
 * ideal width whenever the row's width changes. MiniStreamingBubble holds the answer in progress
 * under a shimmering status label and always takes the full text room, so its width does not
 * depend on the text. Both use textRoom to turn a row width into the widest the text may be.
 */
#include "features/mini_chat/mini_chat_bubble.h"

#include "features/chat/page/shimmer_label.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSide = 12;    // space at the sides of a message
constexpr int kPadding = 12; // inside the bubble
constexpr qreal kRadius = 10;
constexpr int kMinTextWidth = 40;

// The widest the text can be in a message row of this width.
int textRoom(int rowWidth) {
    // Example: a 300 px row leaves 300 - 24 - 24 = 252 px for text; a 50 px row would leave 2, so
    // 40 is used.
    return std::max(kMinTextWidth, rowWidth - 2 * kSide - 2 * kPadding);
}

QVBoxLayout* rowLayout(QWidget* row) {
    // The row takes the list's width whatever its bubble's: the bubble is fitted to the row,
    // never the other way round.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(kSide, 5, kSide, 5);
    layout->setSpacing(3);
    return layout;
}

MarkdownView* bubbleText(MiniBubbleFrame* bubble, MarkdownStyle style) {
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto* markdown = new MarkdownView(bubble, std::move(style));
    markdown->setLayoutDirection(Qt::LeftToRight);
    // Matches the frame's surfaceDim fill, so the text area blends into the bubble.
    markdown->setBackground(darkTheme().colors.surfaceDim);
    inside->addWidget(markdown);
    return markdown;
}

} // namespace

MiniBubbleFrame::MiniBubbleFrame(bool bordered, QWidget* parent)
    : QWidget(parent)
    , m_bordered(bordered) {}

void MiniBubbleFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& colors = darkTheme().colors;
    p.setBrush(colors.surfaceDim);
    if (m_bordered)
        p.setPen(QPen(colors.primary, 1));
    else
        p.setPen(Qt::NoPen);
    // The half-pixel inset puts a 1 px pen on pixel centres, so the antialiased border stays
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

MiniChatBubble::MiniChatBubble(const ChatMessage& message, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    const bool assistant = message.isAssistant();
    const Qt::Alignment side = assistant ? Qt::AlignLeft : Qt::AlignRight;
    auto* layout = rowLayout(this);

    m_sender = new QLabel(message.senderName);
    m_sender->setTextFormat(Qt::PlainText);
    m_sender->setFont(theme.text.labelSmall);
    QColor nameColor = theme.colors.onInverseSurface;
    // The sender name is drawn at 180 of 255 alpha, dimmer than the message text.
    nameColor.setAlpha(180);
    QPalette palette = m_sender->palette();
    palette.setColor(QPalette::WindowText, nameColor);
    m_sender->setPalette(palette);
    layout->addWidget(m_sender, 0, side);

    // Only assistant messages get the primary-coloured border.
    m_bubble = new MiniBubbleFrame(assistant);
    m_markdown = bubbleText(m_bubble, MarkdownStyle());
    m_markdown->setMarkdown(markdown_utils::normaliseMarkdown(message.text));
    layout->addWidget(m_bubble, 0, side);
}

void MiniChatBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth(event->size().width());
}

void MiniChatBubble::fitToWidth(int rowWidth) {
    // Resizes that keep the width, such as height-only changes, skip laying out the document
    // again.
    if (rowWidth == m_fittedTo)
        return;
    m_fittedTo = rowWidth;
    // As wide as the text's longest line, up to the room there is; a fixed width lays the text
    // out once.
    const int room = textRoom(rowWidth);
    QTextDocument* document = m_markdown->document();
    document->setTextWidth(room);
    // Example: room 252 and an ideal width of 120.3 give ceil 121 + 1 = 122, so the bubble is 122
    // + 24 = 146 px wide; an ideal width of 400 is clamped to 252.
    const int ideal = int(std::ceil(document->idealWidth())) + 1;
    const int width = std::clamp(ideal, kMinTextWidth, room);
    m_markdown->setFixedWidth(width);
    m_bubble->setFixedWidth(width + 2 * kPadding);
}

MiniStreamingBubble::MiniStreamingBubble(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* layout = rowLayout(this);
    m_status = new ShimmerLabel;
    m_status->setFont(theme.text.labelSmall);
    layout->addWidget(m_status, 0, Qt::AlignLeft);

    m_bubble = new MiniBubbleFrame(true);
    MarkdownStyle style;
    // Sets the body text to the theme's bodyMedium pixel size at normal weight.
    style.body = {int(theme.text.bodyMedium.pixelSize()), QFont::Normal};
    m_markdown = bubbleText(m_bubble, std::move(style));
    // Drawn again on every piece and every step of the scroll that follows it.
    m_markdown->setKeepsShapedText(true);
    layout->addWidget(m_bubble, 0, Qt::AlignLeft);
}

void MiniStreamingBubble::setStatus(const QString& status) {
    m_status->setText(status);
}

void MiniStreamingBubble::setText(const QString& markdown) {
    m_markdown->setMarkdown(markdown);
}

void MiniStreamingBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth(event->size().width());
}

void MiniStreamingBubble::fitToWidth(int rowWidth) {
    const int room = textRoom(rowWidth);
    // Returns early once the markdown view is already fixed to this room, so same-width resizes
    // change nothing.
    if (m_markdown->minimumWidth() == room && m_markdown->maximumWidth() == room)
        return;
    // The status label is as wide as the bubble, so a long status wraps within the bubble's width.
    m_status->setFixedWidth(room + 2 * kPadding);
    m_markdown->setFixedWidth(room);
    m_bubble->setFixedWidth(room + 2 * kPadding);
}
