/*
 * Turns the chat provider's stream signals into at most one write per frame through the Writer,
 * and asks the follower to scroll while the answer streams. refresh matches the bubble's
 * visibility to isStreaming. sendAction and stopInsteadOfSend map the provider's streaming and
 * loading states onto the send button. sendQuestion awaits the provider's send and turns its reply
 * or exception into a bool, and sometimes a popup.
 */
#include "features/chat/page/streaming_bubble_sync.h"

#include "components/custom_popup_dialog.h"
#include "core/task_utils.h"
#include "features/chat/page/list_end_follower.h"
#include "providers/chat_provider.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

// The streaming bubble follows the answer at most once per frame.
constexpr int kFrameMs = 16;

} // namespace

StreamingBubbleSync::StreamingBubbleSync(ChatProvider& chat, QWidget* bubble, Writer write,
                                         ListEndFollower& list, QObject* parent)
    : QObject(parent)
    , m_chat(chat)
    , m_bubble(bubble)
    , m_write(std::move(write))
    , m_list(list) {
    connect(&m_chat, &ChatProvider::streamUpdated, this, &StreamingBubbleSync::scheduleUpdate);
}

void StreamingBubbleSync::update() {
    // Uses the assistant's name as the status when the provider gives no status text.
    m_write(m_chat.statusText().value_or(m_chat.assistantName()), m_chat.displayStreamText());
}

void StreamingBubbleSync::refresh() {
    // isVisibleTo the parent reads the bubble's own shown state, whether or not the page is on
    // screen. When it already matches, a repeated announcement does nothing.
    if (m_chat.isStreaming() == m_bubble->isVisibleTo(m_bubble->parentWidget()))
        return;
    // Filled before it is shown, so it never appears with an earlier answer's text.
    if (m_chat.isStreaming())
        update();
    m_bubble->setVisible(m_chat.isStreaming());
}

void StreamingBubbleSync::scheduleUpdate() {
    // Signals that arrive while a write is pending are dropped. For example, ten pieces within 16
    // ms give one write, which reads the latest text.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(kFrameMs, this, [this] {
        m_updatePending = false;
        update();
        if (m_chat.isStreaming())
            m_list.scrollToEnd();
    });
}

StreamingBubbleSync::SendAction StreamingBubbleSync::sendAction() const {
    if (m_chat.isStreaming())
        return SendAction::stop;
    return m_chat.isLoading() ? SendAction::wait : SendAction::send;
}

bool StreamingBubbleSync::stopInsteadOfSend() {
    const SendAction action = sendAction();
    // Both wait and stop call stopStreaming.
    if (action != SendAction::send)
        m_chat.stopStreaming();
    return action != SendAction::send;
}

QCoro::Task<bool> StreamingBubbleSync::sendQuestion(QString question, QWidget* screen) {
    // Nothing of this object is touched once the question is under way: the screen may go.
    const QPointer<QWidget> shown(screen);
    std::optional<QString> reply;
    bool failed = false;
    try {
        reply = co_await m_chat.sendMessage(std::move(question));
    } catch (const std::exception&) {
        failed = true;
    }
    // After an exception the reply is empty, and an empty optional never equals kBusy.
    if (reply == ChatProvider::kBusy)
        co_return false;
    // The other replies (a socket that cannot be opened) come with the question on the list.
    failed = failed || reply == ChatProvider::kAuthenticationRequired;
    // The popup shows only if the screen still exists. startDetached runs it without this
    // coroutine awaiting it.
    if (failed && shown)
        startDetached(CustomPopupDialog::show(shown, kSendFailedMessage, kSendFailedTitle),
                      "Send failure popup");
    co_return !failed;
}
