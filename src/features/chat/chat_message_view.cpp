/*
 * Builds and paints one chat message in a centred column of fixed width. paintEvent draws the
 * sender name and the bubble, while the markdown text, an optional charts button and a row of
 * action buttons are laid out over them. The constructor reserves a top margin as tall as the name
 * for senderRect to paint in; bubbleRect reads m_bubble's layout geometry, so MessageBubble paints
 * behind the text. Rating runs as coroutines that share m_voteRunning and m_feedbackStatus: a
 * message keeps its first vote that is sent successfully and ignores taps while one is pending.
 */
#include "features/chat/chat_message_view.h"

#include "components/custom_popup_dialog.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/conversation.h"
#include "features/chat/charts_dialog.h"
#include "features/chat/chat_icons.h"
#include "features/chat/feedback_dialog.h"
#include "features/chat/flat_tool_button.h"
#include "features/chat/message_bubble.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "providers/auth_provider.h"
#include "theme/dark_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kIconSize = 20;
// Colours of a thumb whose vote has been sent.
const QColor kPositive(0x4C, 0xAF, 0x50); // green
const QColor kNegative(0xF4, 0x43, 0x36); // red

// A flat button with 6 px margins around a 20 px icon; the thumbs pass an empty tooltip and so
// have only an accessible name.
QToolButton* actionButton(ChatIcon glyph, const QColor& color, const QString& name,
                          const QString& tooltip, QWidget* parent) {
    auto* button =
        new FlatToolButton({QMargins(6, 6, 6, 6), 16, QColor(255, 255, 255, 20)}, parent);
    button->setIcon(chat_icons::icon(glyph, kIconSize, color));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    return button;
}

// One font for every message's name: a font changed per message is a copy per message.
const QFont& nameFont() {
    static const QFont font = [] {
        QFont name = darkTheme().text.titleMedium;
        name.setWeight(QFont::Normal);
        return name;
    }();
    return font;
}

// Failures go only to stdout and are flushed at once; the user sees no notice and the thumbs keep
// their colour.
void writeFailure(const QString& text) {
    std::fprintf(stdout, "Sending feedback failed: %s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

// Uses the shared AuthProvider instance.
ChatMessageView::ChatMessageView(ChatMessage message, QWidget* parent)
    : ChatMessageView(std::move(message), AuthProvider::instance(), parent) {}

ChatMessageView::ChatMessageView(ChatMessage message, AuthProvider& auth, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_auth(auth) {
    const AppTheme& theme = darkTheme();
    // One centred column of the message width; the rows are layouts, not widgets of their own,
    // since a long conversation holds every message's widgets.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    outer->setSpacing(0);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    outer->addStretch();
    outer->addLayout(layout);
    outer->addStretch();

    // The name and the bubble are drawn here, not by widgets of their own (see above). The
    // name goes in a strip above the column, as tall as a label showing it would be and as far
    // from the bubble as the column's rows are apart.
    m_nameHeight = QFontMetrics(nameFont())
                       .boundingRect(QRect(0, 0, kWidth, 2000), Qt::AlignLeft, m_message.senderName)
                       .height();
    m_column = layout;
    // The top margin is the name height plus the 6 px spacing: a 24 px name gives a 30 px margin,
    // and senderRect fills its first 24.
    layout->setContentsMargins(0, m_nameHeight + layout->spacing(), 0, 0);
    setAccessibleName(m_message.senderName);

    m_bubble = new QVBoxLayout;
    m_bubble->setContentsMargins(16, 16, 16, 16);
    m_markdown = new MarkdownView(this);
    m_markdown->setLayoutDirection(Qt::LeftToRight);
    m_markdown->setFixedWidth(kTextWidth);
    m_markdown->setMarkdown(markdown_utils::normaliseMarkdown(m_message.text));
    m_bubble->addWidget(m_markdown);
    // m_bubble is a layout, so its geometry, and thus bubbleRect, is the text plus its 16 px
    // margins.
    layout->addLayout(m_bubble);

    // The button appears only for messages with charts; its text is singular for one chart and
    // plural otherwise.
    if (m_message.chartCount() > 0) {
        m_chartsButton = new FlatToolButton(
            {QMargins(12, 8, 12, 8), 18, QColor(106, 0, 255, 40), theme.colors.primary});
        m_chartsButton->setText(m_message.chartCount() == 1 ? QStringLiteral("View graph")
                                                            : QStringLiteral("View graphs"));
        m_chartsButton->setAccessibleName(m_chartsButton->text());
        m_chartsButton->setIcon(chat_icons::icon(ChatIcon::barChart, 18, theme.colors.primary));
        m_chartsButton->setIconSize(QSize(18, 18));
        m_chartsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_chartsButton->setFont(theme.text.labelLarge);
        connect(m_chartsButton, &QToolButton::clicked, this, &ChatMessageView::openCharts);
        layout->addWidget(m_chartsButton, 0, Qt::AlignRight);
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_copyButton =
        actionButton(ChatIcon::copy, theme.colors.primary, QStringLiteral("Copy message"),
                     QStringLiteral("Copy message"), this);
    connect(m_copyButton, &QToolButton::clicked, this, &ChatMessageView::copyText);
    row->addWidget(m_copyButton);
    // Unrated messages get no thumbs, leaving m_thumbUp and m_thumbDown null, which refreshThumbs
    // checks.
    if (m_message.canBeRated()) {
        m_thumbUp = actionButton(ChatIcon::thumbUp, theme.colors.primary,
                                 QStringLiteral("Thumb up"), QString(), this);
        m_thumbDown = actionButton(ChatIcon::thumbDown, theme.colors.primary,
                                   QStringLiteral("Thumb down"), QString(), this);
        // Started detached, so the click handler returns while the vote is still running.
        connect(m_thumbUp, &QToolButton::clicked, this,
                [this] { startDetached(upVote(), "Up-vote"); });
        connect(m_thumbDown, &QToolButton::clicked, this,
                [this] { startDetached(downVote(), "Down-vote"); });
        row->addWidget(m_thumbUp);
        row->addWidget(m_thumbDown);
    }
    layout->addLayout(row);
    layout->addStretch(1); // a taller row than needed leaves the room below the message
}

Qt::Alignment ChatMessageView::senderAlignment() const {
    return m_message.isAssistant() ? Qt::AlignLeft : Qt::AlignRight;
}

// The strip left free by the column's top margin, at full message width; senderAlignment then puts
// assistant names left and others right.
QRect ChatMessageView::senderRect() const {
    return QRect(m_column->geometry().topLeft(), QSize(kWidth, m_nameHeight));
}

QRect ChatMessageView::bubbleRect() const {
    return m_bubble->geometry();
}

// The name and the bubble come first; child widgets such as the markdown view paint over both.
void ChatMessageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(nameFont());
    QPalette names = palette();
    names.setColor(QPalette::WindowText, darkTheme().colors.onInverseSurface);
    style()->drawItemText(&p, senderRect(), int(senderAlignment()), names, true,
                          m_message.senderName, QPalette::WindowText);
    MessageBubble::paint(p, bubbleRect(), m_message.isAssistant());
}

void ChatMessageView::copyText() {
    QGuiApplication::clipboard()->setText(m_message.text);
    showNotice(QStringLiteral("Message copied to clipboard."), QStringLiteral("Copied"));
}

QCoro::Task<> ChatMessageView::upVote() {
    // Nothing happens once a vote has been recorded or while one is pending.
    if (m_feedbackStatus != FeedbackStatus::none || m_voteRunning)
        co_return;
    co_await sendVote(FeedbackStatus::positive, QStringLiteral("True"), QString());
}

QCoro::Task<> ChatMessageView::downVote() {
    if (m_feedbackStatus != FeedbackStatus::none || m_voteRunning)
        co_return;
    QPointer<ChatMessageView> self(this);
    m_voteRunning = true; // the dialog is on its way; a second tap opens no second one
    const std::optional<QString> reason = co_await FeedbackDialog::ask(this);
    // The view may have been destroyed while the dialog was open; self is then null and no member
    // is touched.
    if (!self)
        co_return;
    // Cleared before the cancel check, so closing the dialog without a reason lets the user tap
    // again.
    m_voteRunning = false;
    if (!reason)
        co_return;
    co_await sendVote(FeedbackStatus::negative, QStringLiteral("False"), *reason);
}

void ChatMessageView::openCharts() {
    if (m_message.chartCount() == 0)
        return;
    // The events may be absent. For a single chart, the empty list then leaves Add to dashboard
    // disabled.
    ChartsDialog::open(this, *m_message.charts, m_message.chartEvents.value_or(QStringList()),
                       m_auth);
}

// Without a token nothing is sent and m_voteRunning is never set, so a later tap can try again.
QCoro::Task<> ChatMessageView::sendVote(FeedbackStatus outcome, QString thumb, QString reason) {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token) {
        writeFailure(QStringLiteral("not signed in"));
        co_return;
    }
    // A message with no id sends an empty string.
    const QString messageId = m_message.messageId.value_or(QString());
    QPointer<ChatMessageView> self(this);
    // A tap while the vote is on its way must not send it a second time.
    m_voteRunning = true;
    bool sent = false;
    try {
        co_await wembra_ai_handler::sendFeedback(*token, messageId, thumb, reason);
        sent = true;
    } catch (const AppError& e) {
        writeFailure(e.text());
    } catch (const std::exception& e) {
        writeFailure(QString::fromLocal8Bit(e.what()));
    }
    // The view may be gone once the request ends; with self null nothing else runs.
    if (!self)
        co_return;
    m_voteRunning = false;
    // Only a sent vote is recorded; on failure the status stays none, so the vote can be tried
    // again.
    if (sent) {
        m_feedbackStatus = outcome;
        refreshThumbs();
    }
}

// The sent direction turns green or red and the other goes back to primary; both icons are redrawn
// so they always match the status.
void ChatMessageView::refreshThumbs() {
    if (!m_thumbUp)
        return;
    const QColor primary = darkTheme().colors.primary;
    m_thumbUp->setIcon(
        chat_icons::icon(ChatIcon::thumbUp, kIconSize,
                         m_feedbackStatus == FeedbackStatus::positive ? kPositive : primary));
    m_thumbDown->setIcon(
        chat_icons::icon(ChatIcon::thumbDown, kIconSize,
                         m_feedbackStatus == FeedbackStatus::negative ? kNegative : primary));
}

void ChatMessageView::showNotice(const QString& message, const QString& title) {
    // Runs detached with this view as the notice's parent, so copying returns at once.
    startDetached(CustomPopupDialog::show(this, message, title), "Message popup");
}
