/*
 * Sets up a signed-in chat for benchmarks. The constructor scripts the REST finish endpoint,
 * stores a token that the fake clock sees as valid for an hour, builds the ChatProvider and waits
 * for its first restart. showPage() then builds and shows the ChatPage, marks its self-animating
 * widgets as background for BenchApplication, and settles; ask() and settle() drive it one message
 * at a time, while streamStart(), delta() and done() build the JSON frames the fake chat service
 * plays.
 */
#include "chat_bench.h"

#include "bench_application.h"
#include "core/json.h"
#include "features/chat/page/list_end_follower.h"
#include "features/chat/page/shimmer_label.h"
#include "features/chat/page/streaming_bubble.h"
#include "features/chat/page/styled_text_input.h"
#include "support/stale_pixels.h"
#include "support/test_tokens.h"
#include "theme/dark_theme.h"

#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

namespace {
// Long enough for the list's follow-up timers (one frame each) to have run.
constexpr int kQuietMs = 40;
} // namespace

ChatBench::ChatBench() {
    applyDarkTheme();
    m_rest.service.on("POST", QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/"),
                      ScriptedResponse::json(200, "{}"));
    // Issued a minute before and expiring an hour after the fake clock's current time.
    m_store.entries.insert(QStringLiteral("jwt_token"), makeJwt({{"exp", m_clock.seconds() + 3600},
                                                                 {"iat", m_clock.seconds() - 60},
                                                                 {"name", "Ana Lee"}}));
    m_chat = std::make_unique<ChatProvider>(
        ChatProvider::Services{m_store, m_auth, m_scheduler, m_service.url(), {}});
    // Gives up after five seconds rather than letting measurements start during the restart.
    if (!QTest::qWaitFor([this] { return !m_chat->isLoading(); }, 5000))
        qFatal("The conversation's first restart did not end");
}

ChatBench::~ChatBench() {
    // The page first, then the provider it was built on.
    m_page.reset();
    m_chat.reset();
}

void ChatBench::showPage() {
    m_page = std::make_unique<ChatPage>(*m_chat, m_auth);
    m_page->resize(kPageWidth, kPageHeight);
    // The box's border and the status line's shimmer animate whatever the conversation does.
    if (auto* app = dynamic_cast<BenchApplication*>(QCoreApplication::instance())) {
        app->countAsBackground(m_page->assistantTab()->input());
        app->countAsBackground(m_page->assistantTab()->streamingBubble()->statusLabel());
    }
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        qFatal("The chat page was not shown");
    settle();
}

void ChatBench::ask(const QString& question) {
    // Counted before sending, so the wait below only ends once this question has arrived.
    const int before = m_service.questionsReceived();
    if (!m_page->assistantTab()->isVisible())
        qFatal("The assistant tab is hidden");
    m_page->assistantTab()->input()->setText(question);
    m_page->assistantTab()->send();
    if (!QTest::qWaitFor([&] { return m_service.questionsReceived() > before; }, 5000))
        qFatal("The question did not reach the service");
}

QVariantAnimation* ChatBench::scrollAnimation() const {
    // Both lookups cover direct children only: the follower under the assistant tab, the animation
    // under the follower.
    const auto* follower =
        m_page->assistantTab()->findChild<ListEndFollower*>(QString(), Qt::FindDirectChildrenOnly);
    auto* scroll =
        follower ? follower->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
    if (!scroll)
        qFatal("The chat list has no scroll animation");
    return scroll;
}

void ChatBench::settle() {
    QVariantAnimation* scroll = scrollAnimation();
    // The list counts as settled only when the animation is stopped at two checks kQuietMs apart,
    // since a follow-up timer may start it again after the first; while it runs, the loop waits up
    // to five seconds for it to stop and checks again.
    for (;;) {
        QTest::qWait(kQuietMs);
        if (scroll->state() != QAbstractAnimation::Running) {
            QTest::qWait(kQuietMs);
            if (scroll->state() != QAbstractAnimation::Running)
                return;
        }
        if (!QTest::qWaitFor([scroll] { return scroll->state() != QAbstractAnimation::Running; },
                             5000))
            qFatal("The list kept scrolling");
    }
}

int ChatBench::staleListPixels() {
    return stalePixels(*m_page, *m_page->assistantTab()->list()->viewport());
}

QByteArray ChatBench::streamStart() {
    // Each frame is one JSON object serialized to bytes; stream_start carries an empty text.
    return QByteArray::fromStdString(Json{{"event", "stream_start"}, {"text", ""}}.dump());
}

QByteArray ChatBench::delta(const QString& text) {
    return QByteArray::fromStdString(Json{{"event", "delta"}, {"text", json::toStd(text)}}.dump());
}

QByteArray ChatBench::done(const QString& messageId) {
    return QByteArray::fromStdString(
        Json{{"event", "done"}, {"assistant_message_id", json::toStd(messageId)}}.dump());
}
