#pragma once

#include "chat_server_thread.h"
#include "features/chat/page/chat_page.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/service_fixture.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QVariantAnimation;

// The real conversation state and, once shown, the real chat page, for a signed-in user,
// against the fake REST service and the fake chat service on its own thread.
class ChatBench {
public:
    static constexpr int kPageWidth = 1000;
    static constexpr int kPageHeight = 800;

    // The conversation's first restart has ended on return.
    ChatBench();
    ~ChatBench();

    ChatProvider& chat() { return *m_chat; }
    ChatServerThread& service() { return m_service; }
    ChatPage& page() { return *m_page; }

    // Shows the page offscreen at 1000x800; listeners connected before come first.
    void showPage();
    // Sends a question and waits until the service has it.
    void ask(const QString& question);
    // Waits until the list has stopped scrolling to its end and nothing is due for a while.
    void settle();
    // The list's animated scroll to its end.
    QVariantAnimation* scrollAnimation() const;
    // The list's pixels left stale in the window (see stalePixels): anything but 0 is a drawing
    // fault, a part left undrawn after a scroll or a resize.
    int staleListPixels();

    static QByteArray streamStart();
    static QByteArray delta(const QString& text);
    static QByteArray done(const QString& messageId);

private:
    ServiceFixture m_rest;
    ChatServerThread m_service;
    FakeClock m_clock;
    FakeSecureStore m_store;
    NotificationScheduler m_scheduler;
    AuthProvider m_auth{{m_store, m_clock, m_scheduler}};
    std::unique_ptr<ChatProvider> m_chat;
    std::unique_ptr<ChatPage> m_page;
};
