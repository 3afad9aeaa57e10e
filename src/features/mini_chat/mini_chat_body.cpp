/*
 * Builds the mini chat from one ChatProvider: an empty-state panel, a scroll list of message
 * bubbles with one streaming bubble below them, and an input bar with a self-sizing field and a
 * three-state send button. The provider's messageAppended and messagesCleared signals add and
 * remove bubbles. Its changed signal runs refresh, which switches between the empty panel and the
 * list, lets the StreamingBubbleSync update the answer, and picks the send icon from that sync's
 * sendAction. The send button and Enter both start send() as a detached coroutine.
 */
#include "features/mini_chat/mini_chat_body.h"

#include "core/task_utils.h"
#include "features/chat/page/distant_text_rest.h"
#include "features/chat/page/list_end_follower.h"
#include "features/chat/page/streaming_bubble_sync.h"
#include "features/mini_chat/mini_chat_bubble.h"
#include "features/mini_chat/mini_chat_icons.h"
#include "providers/chat_provider.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The send icon's size; the button is 4 px larger so the hover circle shows around the icon.
constexpr int kSendSize = 26;

// Plain text keeps markup characters in a string from being read as rich text.
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The two stretches keep the logo and both lines centred vertically whatever the panel's height.
QWidget* makeEmptyState() {
    const AppTheme& theme = darkTheme();
    auto* empty = new QWidget;
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* logo = new QLabel;
    logo->setFixedSize(48, 48);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(assets::logo()));
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(centredLabel(QStringLiteral("Ask Wembra something"), theme.text.titleMedium,
                                   theme.colors.onInverseSurface));
    column->addSpacing(6);
    column->addWidget(centredLabel(QStringLiteral("Instantly retrieve and analyse your data."),
                                   theme.text.bodySmall, theme.colors.tertiary));
    column->addStretch(1);
    return empty;
}

// The input bar's frame: a faint line along its top.
class InputBar : public QWidget {
protected:
    // Only the top pixel row is painted, at alpha 60, so the bar's own area stays unfilled.
    void paintEvent(QPaintEvent*) override {
        QColor line = darkTheme().colors.outlineVariant;
        line.setAlpha(60);
        QPainter(this).fillRect(QRect(0, 0, width(), 1), line);
    }
};

} // namespace

MiniChatBody::MiniChatBody(ChatProvider& chat, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat) {
    const AppTheme& theme = darkTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The empty panel and the list share the column; refresh shows exactly one of them.
    m_empty = makeEmptyState();
    layout->addWidget(m_empty, 1);

    m_list = new QScrollArea;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport { background: "
                       "transparent; }") +
        thinScrollBarStyle(4, 2, 0, 4));
    auto* content = new QWidget;
    QPalette contentPalette = content->palette();
    contentPalette.setColor(QPalette::Window, theme.colors.inverseSurface);
    content->setPalette(contentPalette);
    content->setAutoFillBackground(true);
    // The list content holds the message bubbles in order, then the streaming bubble, then a
    // stretch that pushes everything to the top.
    m_items = new QVBoxLayout(content);
    m_items->setContentsMargins(0, 8, 0, 8);
    m_items->setSpacing(0);
    m_streaming = new MiniStreamingBubble;
    m_streaming->hide();
    m_items->addWidget(m_streaming);
    m_items->addStretch(1);
    m_list->setWidget(content);
    layout->addWidget(m_list, 1);

    auto* bar = new InputBar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 8, 12);
    row->setSpacing(8);
    // Both scroll bars are off; fitFieldHeight lets the field grow to three lines, and further
    // lines scroll inside it.
    m_field = new QPlainTextEdit;
    m_field->setPlaceholderText(QStringLiteral("Ask Wembra something..."));
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setFont(theme.text.bodyMedium);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->document()->setDocumentMargin(2);
    m_field->setTabChangesFocus(true);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Text, theme.colors.onInverseSurface);
    QColor hint = theme.colors.onInverseSurface;
    hint.setAlpha(120);
    fieldPalette.setColor(QPalette::PlaceholderText, hint);
    m_field->setPalette(fieldPalette);
    // The filter catches Return and Enter before the text edit can insert a new line.
    m_field->installEventFilter(this);
    connect(m_field->document(), &QTextDocument::contentsChanged, this,
            &MiniChatBody::fitFieldHeight);
    row->addWidget(m_field, 1, Qt::AlignVCenter);

    m_sendButton = new QToolButton;
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setAutoRaise(true);
    m_sendButton->setFixedSize(kSendSize + 4, kSendSize + 4);
    m_sendButton->setIconSize(QSize(kSendSize, kSendSize));
    m_sendButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 15px; }"
                       "QToolButton:hover { background: rgba(255,255,255,20); }"));
    connect(m_sendButton, &QToolButton::clicked, this,
            [this] { startDetached(send(), "Mini chat send"); });
    row->addWidget(m_sendButton, 0, Qt::AlignVCenter);
    layout->addWidget(bar);
    // Called once here so the field has a height before any text arrives.
    fitFieldHeight();

    m_follower = new ListEndFollower(
        m_list, [this] { return !m_chat.messages().isEmpty() || m_chat.isStreaming(); }, this);

    new DistantTextRest(m_list, this);
    connect(&m_chat, &ChatProvider::messageAppended, this, &MiniChatBody::appendBubble);
    connect(&m_chat, &ChatProvider::messagesCleared, this, &MiniChatBody::clearBubbles);
    // Created after the message signals are connected and before the loop below, so both refresh
    // and the initial replay have the sync available.
    m_answer = new StreamingBubbleSync(m_chat, m_streaming, *m_follower, this);
    connect(&m_chat, &ChatProvider::changed, this, &MiniChatBody::refresh);
    // Replays the messages already in the provider, so a window opened during a conversation shows
    // its history.
    for (qsizetype i = 0; i < m_chat.messages().size(); ++i)
        appendBubble(i);
    refresh();
}

void MiniChatBody::appendBubble(qsizetype index) {
    // Out-of-range indexes are ignored, so a stale signal adds nothing.
    if (index < 0 || index >= m_chat.messages().size())
        return;
    auto* bubble = new MiniChatBubble(m_chat.messages().at(index));
    // Bubbles fill layout slots 0 to n-1 with the streaming bubble at n; with 3 bubbles the new
    // one goes into slot 3, just above the streaming bubble, and m_bubbles stays in step with
    // those slots.
    m_items->insertWidget(int(m_bubbles.size()), bubble);
    m_bubbles.append(bubble);
}

void MiniChatBody::clearBubbles() {
    for (MiniChatBubble* bubble : std::as_const(m_bubbles)) {
        m_items->removeWidget(bubble);
        // Hidden at once, because deleteLater frees the widget only once the event loop runs.
        bubble->hide();
        bubble->deleteLater();
    }
    m_bubbles.clear();
}

void MiniChatBody::refresh() {
    const bool empty = m_chat.messages().isEmpty() && !m_chat.isStreaming();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    m_answer->refresh();
    using Action = StreamingBubbleSync::SendAction;
    const Action action = m_answer->sendAction();
    // Any action other than stop or wait shows the send arrow.
    const SendIcon icon = action == Action::stop   ? SendIcon::stop
                          : action == Action::wait ? SendIcon::hourglass
                                                   : SendIcon::send;
    // On the first refresh the remembered icon already equals the default but the button has no
    // icon, so the null check forces it to be set.
    if (icon != m_sendIcon || m_sendButton->icon().isNull()) {
        m_sendIcon = icon;
        const QColor color = darkTheme().colors.onInverseSurface;
        switch (icon) {
        case SendIcon::stop:
            m_sendButton->setIcon(mini_chat_icons::icon(MiniChatIcon::stop, kSendSize, color));
            m_sendButton->setAccessibleName(QStringLiteral("Stop"));
            break;
        case SendIcon::hourglass:
            m_sendButton->setIcon(mini_chat_icons::icon(MiniChatIcon::hourglass, kSendSize, color));
            m_sendButton->setAccessibleName(QStringLiteral("Waiting"));
            break;
        case SendIcon::send:
            m_sendButton->setIcon(mini_chat_icons::icon(MiniChatIcon::send, kSendSize, color));
            m_sendButton->setAccessibleName(QStringLiteral("Send"));
            break;
        }
        m_sendButton->setToolTip(m_sendButton->accessibleName());
    }
    if (!empty)
        scrollToEnd();
}

bool MiniChatBody::autoScroll() const {
    return m_follower->isFollowing();
}

void MiniChatBody::scrollToEnd() {
    m_follower->scrollToEnd();
}

QCoro::Task<> MiniChatBody::send() {
    if (m_answer->stopInsteadOfSend())
        co_return;
    const QString typed = m_field->toPlainText();
    const QString question = typed.trimmed();
    if (question.isEmpty())
        co_return;
    // The widget can be destroyed while the question is awaited; self becomes null then, and no
    // member is used after the await.
    const QPointer<MiniChatBody> self(this);
    m_follower->follow();
    const bool sent = co_await m_answer->sendQuestion(question, this);
    if (!self)
        co_return;
    // The field keeps the question until it is on the conversation, and text typed meanwhile.
    if (sent && m_field->toPlainText() == typed)
        m_field->clear();
    scrollToEnd();
}

void MiniChatBody::fitFieldHeight() {
    // One to three lines, growing with the text.
    const int lines = std::clamp(m_field->document()->lineCount(), 1, 3);
    const int lineHeight = QFontMetrics(m_field->font()).lineSpacing();
    m_field->setFixedHeight(lines * lineHeight + 8);
}

bool MiniChatBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter and Return both send, whatever modifiers are held; returning true keeps the
        // key from reaching the field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            startDetached(send(), "Mini chat send");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
