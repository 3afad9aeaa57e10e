/*
 * Builds the chat tab: a scrolling conversation under which a dimming wait layer can appear, the
 * question box, and a fixed note. Signals from the chat provider drive it. An appended message
 * adds a ChatMessageView to a layout of finished messages, a cleared list removes them, and every
 * change calls refresh, which sets the welcome, the wait layer, the send icon and the
 * new-conversation button, then scrolls. A StreamingBubbleSync shows the answer streaming in below
 * the finished messages and decides whether the send control sends, waits or stops. A
 * ListEndFollower keeps the list at its end. Questions and images go out in coroutines started
 * detached, each checking that the tab still exists after every wait.
 */
#include "features/chat/page/ask_wembra_ai_tab.h"

#include "components/accessible_role.h"
#include "components/animated_logo_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/scroll_bar_names.h"
#include "components/text_label.h"
#include "core/task_utils.h"
#include "features/chat/chat_message_view.h"
#include "features/chat/page/distant_text_rest.h"
#include "features/chat/page/list_end_follower.h"
#include "features/chat/page/message_list_layout.h"
#include "features/chat/page/streaming_bubble.h"
#include "features/chat/page/streaming_bubble_sync.h"
#include "features/chat/page/styled_text_input.h"
#include "providers/chat_provider.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A centred label built by textLabel.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color) {
    QLabel* label = textLabel(text, font, color);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The headline and two lines sit between equal stretches, so they stay vertically centred in the
// room the welcome is given.
QWidget* makeWelcome() {
    const AppTheme& theme = darkTheme();
    auto* welcome = new QWidget;
    auto* layout = new QVBoxLayout(welcome);
    layout->setSpacing(5);
    layout->addStretch(1);
    // Rich text only for the colours of the two full stops; the words are fixed.
    auto* headline = new QLabel(QStringLiteral("Access your data<span style=\"color:%1\">.</span>"
                                               " Instantly<span style=\"color:%1\">.</span>")
                                    .arg(theme.colors.primary.name()));
    headline->setTextFormat(Qt::RichText);
    headline->setFont(theme.text.displayLarge);
    headline->setAlignment(Qt::AlignCenter);
    headline->setContentsMargins(20, 20, 20, 20);
    QPalette palette = headline->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onInverseSurface);
    headline->setPalette(palette);
    layout->addWidget(headline);
    layout->addWidget(plainLabel(QStringLiteral("Hi, I'm Ask Wembra. Simply ask me a question to "
                                                "instantly retrieve and analyse financial,"),
                                 theme.text.titleSmall, theme.colors.tertiary));
    layout->addWidget(plainLabel(QStringLiteral("sales, or company information - giving you "
                                                "quick, seamless, and actionable insights."),
                                 theme.text.titleSmall, theme.colors.tertiary));
    layout->addStretch(1);
    return welcome;
}

QWidget* makeWaitingLayer(QWidget* area) {
    // A child of the area but in no layout: eventFilter sets its geometry whenever the area
    // resizes, and alpha 200 lets the list show dimly through it.
    auto* layer = new QWidget(area);
    layer->setAutoFillBackground(true);
    QPalette palette = layer->palette();
    QColor dim = darkTheme().colors.inverseSurface;
    dim.setAlpha(200);
    palette.setColor(QPalette::Window, dim);
    layer->setPalette(palette);
    auto* layout = new QVBoxLayout(layer);
    layout->addWidget(new AnimatedLogoWidget(200, layer), 0, Qt::AlignCenter);
    layer->hide();
    return layer;
}

void setLayerShown(QWidget* layer, bool shown) {
    // isVisibleTo the parent reflects the layer's own state even while the window is hidden;
    // asking for the current state again does nothing.
    if (layer->isVisibleTo(layer->parentWidget()) == shown)
        return;
    // The logo moves only while it is seen, and each wait starts it from its first frame.
    if (!shown)
        layer->findChild<AnimatedLogoWidget*>()->movie()->stop();
    layer->setVisible(shown);
    if (shown)
        layer->raise();
}

} // namespace

AskWembraAITab::AskWembraAITab(ChatProvider& chat, AuthProvider& auth, FileChooser chooseImage,
                               QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_auth(auth)
    , m_chooseImage(chooseImage ? std::move(chooseImage) : imageChooser()) {
    const AppTheme& theme = darkTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_area = new QWidget;
    // Watched so that the wait layer can follow the area's size.
    m_area->installEventFilter(this);
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QScrollArea;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No style sheet on the list: it would make Qt's style-sheet machinery handle every widget
    // of every message. The bar alone has one; the content below paints the background.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(m_list->verticalScrollBar());
    // A stop for Tab, so the keys scroll the conversation.
    m_list->setAccessibleName(tr("Conversation"));
    giveAccessibleRole(m_list, {QAccessible::Pane});
    nameScrollBars(m_list, tr("conversation"));
    auto* content = new QWidget;
    // Opaque (in the page's colour) and static, so that a scroll moves what is already drawn
    // and a growing list draws only its new part.
    QPalette contentPalette = content->palette();
    contentPalette.setColor(QPalette::Window, theme.colors.inverseSurface);
    content->setPalette(contentPalette);
    content->setAutoFillBackground(true);
    content->setAttribute(Qt::WA_StaticContents);
    m_items = new QVBoxLayout(content);
    m_items->setContentsMargins(12, 12, 12, 12);
    m_items->setSpacing(0);
    m_welcome = makeWelcome();
    // With stretch 1 the welcome takes the empty room while there are no messages.
    m_items->addWidget(m_welcome, 1);
    // The finished messages in a box of their own: the answer streaming in below changes the
    // list's layout on every piece, and that layout then counts four items, not every message.
    auto* messages = new QWidget;
    messages->setAttribute(Qt::WA_StaticContents);
    m_messageItems = new MessageListLayout(messages);
    m_messageItems->setContentsMargins(0, 0, 0, 0);
    m_items->addWidget(messages);
    m_streaming = new StreamingBubble;
    m_streaming->hide();
    m_items->addWidget(m_streaming, 0, Qt::AlignHCenter);
    // This trailing stretch is the layout's last item: refresh gives it 0 while the welcome fills
    // the space and 1 once messages exist, keeping them at the top.
    m_items->addStretch(0);
    m_list->setWidget(content);
    areaLayout->addWidget(m_list);
    m_waiting = makeWaitingLayer(m_area);
    layout->addWidget(m_area, 1);

    // In order: new conversation, the send button, the Enter key, and sending an image.
    m_input = new StyledTextInput({
        [this] { startNewConversation(); },
        [this] { send(); },
        [this] { startDetached(submit(), "Enter key"); },
        [this] { startDetached(sendImage(), "Image send"); },
    });
    auto* inputRow = new QHBoxLayout;
    // The box keeps room for its shadows; the outer spacing is 20, 25, 20, 60 around the box.
    inputRow->setContentsMargins(20, 0, 20, 12);
    inputRow->addWidget(m_input, 0, Qt::AlignHCenter);
    layout->addLayout(inputRow);

    auto* note = plainLabel(QStringLiteral("Ask Wembra AI can make mistakes, please make sure you "
                                           "personally verify all data provided."),
                            theme.text.labelSmall, theme.colors.onInverseSurface);
    note->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(note);

    m_follower = new ListEndFollower(
        m_list, [this] { return !m_chat.messages().isEmpty() || m_chat.isStreaming(); }, this);
    new DistantTextRest(m_list, this);
    connect(&m_chat, &ChatProvider::messageAppended, this, &AskWembraAITab::appendView);
    connect(&m_chat, &ChatProvider::messagesCleared, this, &AskWembraAITab::clearViews);
    m_answer = new StreamingBubbleSync(m_chat, m_streaming, *m_follower, this);
    connect(&m_chat, &ChatProvider::changed, this, &AskWembraAITab::refresh);

    // Views for the messages that already exist, then one update and refresh, so the tab matches
    // the provider's state from the start.
    for (qsizetype i = 0; i < m_chat.messages().size(); ++i)
        appendView(i);
    m_answer->update();
    refresh();
}

void AskWembraAITab::appendView(qsizetype index) {
    // An index outside the message list is ignored.
    if (index < 0 || index >= m_chat.messages().size())
        return;
    auto* view = new ChatMessageView(m_chat.messages().at(index), m_auth);
    m_messageItems->addWidget(view);
    m_views.append(view);
}

void AskWembraAITab::clearViews() {
    for (QWidget* view : std::as_const(m_views)) {
        m_messageItems->removeWidget(view);
        // Hidden at once, since deleteLater frees the view only when control returns to the event
        // loop.
        view->hide();
        view->deleteLater();
    }
    m_views.clear();
}

void AskWembraAITab::refresh() {
    const bool empty = m_chat.messages().isEmpty();
    m_welcome->setVisible(empty);
    m_items->setStretch(m_items->count() - 1, empty ? 0 : 1);
    m_answer->refresh();
    // The wait layer covers only the time before the answer starts streaming; after that the
    // bubble shows progress.
    setLayerShown(m_waiting, m_chat.isLoading() && !m_chat.isStreaming());
    using Action = StreamingBubbleSync::SendAction;
    using Icon = StyledTextInput::SendIcon;
    const Action action = m_answer->sendAction();
    m_input->setSendIcon(action == Action::stop   ? Icon::stop
                         : action == Action::wait ? Icon::hourglass
                                                  : Icon::arrow);
    m_input->setNewConversationShown(!empty);
    // With no messages and nothing streaming, the welcome stays where it is.
    if (!empty || m_chat.isStreaming())
        scrollToEnd();
}

bool AskWembraAITab::autoScroll() const {
    return m_follower->isFollowing();
}

void AskWembraAITab::scrollToEnd() {
    m_follower->scrollToEnd();
}

void AskWembraAITab::send() {
    // While an answer is under way the control acts as stop, which the sync handles; nothing is
    // sent.
    if (m_answer->stopInsteadOfSend())
        return;
    m_input->field()->clearFocus();
    const QString typed = m_input->text();
    // The untrimmed text is kept so ask can tell whether the box changed meanwhile.
    const QString question = typed.trimmed();
    if (!question.isEmpty()) {
        m_follower->follow();
        startDetached(ask(question, typed), "Send button");
    }
    scrollToEnd();
}

QCoro::Task<> AskWembraAITab::submit() {
    m_follower->follow();
    const QString typed = m_input->text();
    // Enter with an empty box, or while an answer is loading, only scrolls.
    if (typed.isEmpty() || m_chat.isLoading()) {
        scrollToEnd();
        co_return;
    }
    co_await ask(typed, typed);
}

QCoro::Task<> AskWembraAITab::ask(QString question, QString typed) {
    // The tab may be destroyed during the wait; after that no member may be touched.
    const QPointer<AskWembraAITab> self(this);
    const bool sent = co_await m_answer->sendQuestion(std::move(question), this);
    if (!self)
        co_return;
    // Text typed meanwhile is the user's next question, not this one.
    if (sent && m_input->text() == typed) {
        m_input->field()->clearFocus();
        m_input->setText(QString());
    }
    scrollToEnd();
}

QCoro::Task<> AskWembraAITab::sendImage() {
    if (m_chat.isLoading())
        co_return;
    const QPointer<AskWembraAITab> self(this);
    std::optional<QString> reply;
    try {
        // An empty path means no image was chosen.
        const std::optional<QString> path = co_await m_chooseImage(this);
        if (!self || !path)
            co_return;
        m_follower->follow();
        reply = co_await m_chat.sendFile(*path);
    } catch (const std::exception&) {
        co_return;
    }
    if (!self)
        co_return;
    // A value from sendFile is treated as a failure, and the popup appears only while the tab is
    // visible.
    if (reply && isVisible())
        startDetached(
            CustomPopupDialog::show(this,
                                    QStringLiteral("Files could not be sent. Please try "
                                                   "again or contact your administrator."),
                                    QStringLiteral("File Send Failed")),
            "File failure popup");
    scrollToEnd();
}

void AskWembraAITab::startNewConversation() {
    startDetached(m_chat.startNewConversation(this), "New conversation");
    // The box is cleared at once, without waiting for the new conversation to start.
    m_input->setText(QString());
}

FileChooser AskWembraAITab::imageChooser() {
    return fileDialogChooser(
        QStringLiteral("Select image"),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
}

bool AskWembraAITab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize)
        m_waiting->setGeometry(m_area->rect());
    return QWidget::eventFilter(watched, event);
}

void AskWembraAITab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening the tab (not the window coming back) puts the user in the question box.
    if (!event->spontaneous())
        m_input->setFocus(Qt::OtherFocusReason);
}
