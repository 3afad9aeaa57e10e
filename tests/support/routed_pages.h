#pragma once

#include "core/http_transport.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "support/source_page_fixture.h"

#include <QPointer>
#include <QTest>

#include <memory>

// The router on a fixture's sign-in state, as the program makes it, with its view in the
// fixture's window, for tests that drive the settings pages through their routes.
class RoutedPages {
public:
    explicit RoutedPages(SourcePageFixture& fixture)
        : m_f(fixture) {}
    ~RoutedPages() { (void)finish(); }
    RoutedPages(const RoutedPages&) = delete;
    RoutedPages& operator=(const RoutedPages&) = delete;

    // Comes up on the location, with no welcome popup over the pages. With `active` the window
    // also takes the keyboard focus.
    void start(const QString& location, HandlerServices services, bool active = false) {
        AuthProvider* auth = m_f.provider.get();
        awaitTask(auth->markWelcomeAsSeen());
        m_router = std::make_unique<AppRouter>(
            [auth] {
                return SignInState{auth->isLoading(), auth->jwtToken().has_value()};
            },
            auth);
        QObject::connect(auth, &AuthProvider::changed, m_router.get(), &AppRouter::refresh);
        m_router->setHandlerServices(std::move(services));
        m_router->go(location);
        m_view = new RouterView(*m_router);
        m_f.window->layout()->addWidget(m_view);
        m_f.window->show();
        if (active) {
            m_f.window->activateWindow();
            if (!QTest::qWaitForWindowActive(m_f.window.get()))
                qFatal("the window did not become active");
        } else if (!QTest::qWaitForWindowExposed(m_f.window.get())) {
            qFatal("the window did not show");
        }
    }

    AppRouter& router() const { return *m_router; }
    RouterView* view() const { return m_view; }

    // Takes the pages down and waits until nothing they started is still under way: no
    // request, and no status check between its two waits (it outlives its page and records
    // its waits in the fixture). False when something did not end.
    bool finish() {
        delete m_view.data();
        const bool ended = QTest::qWaitFor([this] {
            return requestsUnderWay() == 0 &&
                   m_f.events.count("wait 2000") <= m_f.events.count("wait 1000");
        });
        m_router.reset();
        return ended;
    }

private:
    SourcePageFixture& m_f;
    std::unique_ptr<AppRouter> m_router;
    QPointer<RouterView> m_view;
};
