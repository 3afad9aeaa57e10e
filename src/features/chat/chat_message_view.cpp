#include "features/chat/chat_message_view.h"

#include "components/custom_popup_dialog.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/conversation.h"
#include "features/chat/charts_dialog.h"
#include "features/chat/chat_icons.h"
#include "features/chat/feedback_dialog.h"
#include "features/chat/message_bubble.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "providers/auth_provider.h"
#include "theme/dark_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kIconSize = 20;
const QColor kPositive(0x4C, 0xAF, 0x50); // green
const QColor kNegative(0xF4, 0x43, 0x36); // red

QToolButton* actionButton(ChatIcon glyph, const QColor& color, const QString& name,
                          const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(chat_icons::icon(glyph, kIconSize, color));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 6px; "
                       "background: transparent; border-radius: 16px; }"
                       "QToolButton:hover { background: rgba(255,255,255,20); }"));
    return button;
}

// A centred column of the message width.
QHBoxLayout* line(QWidget* content, Qt::Alignment alignment) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content, 0, alignment);
    auto* holder = new QWidget;
    holder->setFixedWidth(ChatMessageView::kWidth);
    holder->setLayout(box);
    row->addWidget(holder);
    row->addStretch();
    return row;
}

void writeFailure(const QString& text) {
    std::fprintf(stdout, "Sending feedback failed: %s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

ChatMessageView::ChatMessageView(ChatMessage message, QWidget* parent)
    : ChatMessageView(std::move(message), AuthProvider::instance(), parent) {}

ChatMessageView::ChatMessageView(ChatMessage message, AuthProvider& auth, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_auth(auth) {
    const AppTheme& theme = darkTheme();
    const bool assistant = m_message.isAssistant();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);

    QFont nameFont = theme.text.titleMedium;
    nameFont.setWeight(QFont::Normal);
    m_sender = new QLabel(m_message.senderName);
    m_sender->setTextFormat(Qt::PlainText);
    m_sender->setFont(nameFont);
    QPalette namePalette = m_sender->palette();
    namePalette.setColor(QPalette::WindowText, theme.colors.onInverseSurface);
    m_sender->setPalette(namePalette);
    m_sender->setAlignment(assistant ? Qt::AlignLeft : Qt::AlignRight);
    m_sender->setFixedWidth(kWidth);
    layout->addLayout(line(m_sender, Qt::AlignLeft));

    m_bubble = new MessageBubble(assistant);
    m_bubble->setFixedWidth(kWidth);
    auto* inside = new QVBoxLayout(m_bubble);
    inside->setContentsMargins(16, 16, 16, 16);
    m_markdown = new MarkdownView(m_bubble);
    m_markdown->setLayoutDirection(Qt::LeftToRight);
    m_markdown->setFixedWidth(kTextWidth);
    m_markdown->setMarkdown(markdown_utils::normaliseMarkdown(m_message.text));
    inside->addWidget(m_markdown);
    layout->addLayout(line(m_bubble, Qt::AlignLeft));

    if (m_message.chartCount() > 0) {
        m_chartsButton = new QToolButton;
        m_chartsButton->setText(m_message.chartCount() == 1 ? QStringLiteral("View graph")
                                                            : QStringLiteral("View graphs"));
        m_chartsButton->setAccessibleName(m_chartsButton->text());
        m_chartsButton->setIcon(chat_icons::icon(ChatIcon::barChart, 18, theme.colors.primary));
        m_chartsButton->setIconSize(QSize(18, 18));
        m_chartsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_chartsButton->setCursor(Qt::PointingHandCursor);
        m_chartsButton->setFont(theme.text.labelLarge);
        m_chartsButton->setStyleSheet(
            QStringLiteral("QToolButton { border: none; padding: 8px 12px; border-radius: 18px; "
                           "color: %1; background: transparent; }"
                           "QToolButton:hover { background: rgba(106,0,255,40); }")
                .arg(theme.colors.primary.name()));
        connect(m_chartsButton, &QToolButton::clicked, this, &ChatMessageView::openCharts);
        layout->addLayout(line(m_chartsButton, Qt::AlignRight));
    }

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_copyButton =
        actionButton(ChatIcon::copy, theme.colors.primary, QStringLiteral("Copy message"),
                     QStringLiteral("Copy message"), actions);
    connect(m_copyButton, &QToolButton::clicked, this, &ChatMessageView::copyText);
    row->addWidget(m_copyButton);
    if (m_message.canBeRated()) {
        m_thumbUp = actionButton(ChatIcon::thumbUp, theme.colors.primary,
                                 QStringLiteral("Thumb up"), QString(), actions);
        m_thumbDown = actionButton(ChatIcon::thumbDown, theme.colors.primary,
                                   QStringLiteral("Thumb down"), QString(), actions);
        connect(m_thumbUp, &QToolButton::clicked, this,
                [this] { startDetached(upVote(), "Up-vote"); });
        connect(m_thumbDown, &QToolButton::clicked, this,
                [this] { startDetached(downVote(), "Down-vote"); });
        row->addWidget(m_thumbUp);
        row->addWidget(m_thumbDown);
    }
    actions->setFixedWidth(kWidth);
    layout->addLayout(line(actions, Qt::AlignRight));
    layout->addStretch(1); // a taller row than needed leaves the room below the message
}

void ChatMessageView::copyText() {
    QGuiApplication::clipboard()->setText(m_message.text);
    showNotice(QStringLiteral("Message copied to clipboard."), QStringLiteral("Copied"));
}

QCoro::Task<> ChatMessageView::upVote() {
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
    if (!self)
        co_return;
    m_voteRunning = false;
    if (!reason)
        co_return;
    co_await sendVote(FeedbackStatus::negative, QStringLiteral("False"), *reason);
}

void ChatMessageView::openCharts() {
    if (m_message.chartCount() == 0)
        return;
    ChartsDialog::open(this, *m_message.charts, m_message.chartEvents.value_or(QStringList()),
                       m_auth);
}

QCoro::Task<> ChatMessageView::sendVote(FeedbackStatus outcome, QString thumb, QString reason) {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token) {
        writeFailure(QStringLiteral("not signed in"));
        co_return;
    }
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
    if (!self)
        co_return;
    m_voteRunning = false;
    if (sent) {
        m_feedbackStatus = outcome;
        refreshThumbs();
    }
}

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
    startDetached(CustomPopupDialog::show(this, message, title), "Message popup");
}
