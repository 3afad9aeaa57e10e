#pragma once

#include "core/json.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_chat_socket.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_timers.h"
#include "support/service_fixture.h"
#include "support/test_tokens.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

// Counts the chat interactions it is told about.
class RecordingScheduler : public NotificationScheduler {
public:
    QCoro::Task<> recordInteraction() override {
        ++interactions;
        co_return;
    }
    int interactions = 0;
};

struct ShownPopup {
    QPointer<QWidget> screen;
    QString message;
    QString title;
};

// A signed-in user's token in the store, the fake REST service, the fake chat socket, and a
// conversation state wired to all of them.
class ChatFixture {
public:
    static inline const QString kUserName = QStringLiteral("Ana Lee");

    ChatFixture() { store.entries.insert(QStringLiteral("jwt_token"), token()); }

    QString token(const QString& name = kUserName) const {
        return makeJwt({{"exp", clock.seconds() + 3600},
                        {"iat", clock.seconds() - 60},
                        {"name", json::toStd(name)}});
    }

    // A new conversation state, its first restart still running.
    std::unique_ptr<ChatProvider> createProvider(std::optional<QString> mode = std::nullopt,
                                                 std::optional<QUrl> socketUrl = std::nullopt) {
        return std::make_unique<ChatProvider>(
            ChatProvider::Services{
                store, auth, scheduler, socketUrl.value_or(chat.url()),
                [this](QWidget* screen, const QString& message, const QString& title) {
                    popups.append({screen, message, title});
                },
                connectTimeout,
                onTheFakeClock ? timers.factory() : OneShotTimerFactory(makeEventLoopTimer)},
            ChatProvider::kDefaultAssistantName, std::move(mode));
    }

    // A new conversation state; its first restart has ended on return.
    std::unique_ptr<ChatProvider> makeProvider(std::optional<QString> mode = std::nullopt,
                                               std::optional<QUrl> socketUrl = std::nullopt) {
        auto provider = createProvider(std::move(mode), std::move(socketUrl));
        if (!QTest::qWaitFor([&provider] { return !provider->isLoading(); }, 5000))
            qFatal("The conversation's first restart did not end");
        return provider;
    }

    ServiceFixture rest;
    FakeChatSocket chat;
    FakeClock clock;
    FakeSecureStore store;
    RecordingScheduler scheduler;
    AuthProvider auth{{store, clock, scheduler}};
    // The chat socket's connect time-out for the providers made from now on.
    std::chrono::milliseconds connectTimeout = ChatProvider::kConnectTimeout;
    // Whether their timers run on the fake clock (moved with timers.advance) instead.
    bool onTheFakeClock = false;
    FakeTimers timers{clock};
    QList<ShownPopup> popups;
};

// The events of the chat service, as it writes them.
namespace chat_events {
inline Json streamStart(const char* text = "") {
    return {{"event", "stream_start"}, {"text", text}};
}
inline Json tool(const char* text) {
    return {{"event", "tool"}, {"text", text}};
}
inline Json delta(const char* text) {
    return {{"event", "delta"}, {"text", text}};
}
inline Json done(const Json& messageId) {
    return {{"event", "done"}, {"assistant_message_id", messageId}};
}
} // namespace chat_events
