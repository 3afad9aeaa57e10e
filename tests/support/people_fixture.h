/*
 * Sets up one people-screen test: a fake REST service with client settings aimed at it, a fake
 * store, clock and notification scheduler, an AuthProvider built on them, a router whose sign-in
 * state comes from a fixed callback, and a bare window that hosts the page's overlays. The members
 * are built in the order declared, so each one can use those above it. A test calls signIn first;
 * it scripts the profile and firm-details answers, signs in, and clears the recorded requests.
 * popups, topPopup and topDialog then read the overlay layers of the window.
 */
#pragma once

#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/router/app_router.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_service.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QWidget>

#include <memory>

// A firm member signed in against a fake service, a router that leaves settings pages where
// they are, and a window for the page under test, for the people screens.
struct PeopleFixture {
    // Paths of the user and client lists; the fixture only names them, and tests script the
    // service on them.
    static constexpr char kUsers[] = "/api/v1/core/tenant/users/all/";
    static constexpr char kClients[] = "/api/v1/core/tenant/clients/all/";

    FakeService service;
    // Depends on service being declared and built just above, since members are built in
    // declaration order.
    ScopedApiSettings settings{service.apiSettings()};
    FakeSecureStore store;
    FakeClock clock;
    NotificationScheduler scheduler;
    // Holds references to store, clock and scheduler, so it must stay declared after them.
    std::unique_ptr<AuthProvider> auth =
        std::make_unique<AuthProvider>(AuthProvider::Services{store, clock, scheduler});
    // The router's sign-in state comes from this fixed SignInState, not from auth.
    AppRouter router{[] { return SignInState{false, true}; }, auth.get()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // Signs in with the role (10 lead, 20 agent) and the firm's source authorization map.
    void signIn(int userType, const char* sourceAuth = "{}") {
        service.on("GET", QStringLiteral("/api/v1/app/user/profile/"),
                   ScriptedResponse::json(200, QByteArrayLiteral("{\"user_type\":") +
                                                   QByteArray::number(userType) +
                                                   ",\"is_tenant_lead\":true}"));
        service.on("GET", QStringLiteral("/api/v1/core/lead/details/"),
                   ScriptedResponse::json(
                       200, QByteArrayLiteral("{\"company_name\":\"Firm\",\"contact\":{},"
                                              "\"address\":{},\"onboarding_jobs\":{},"
                                              "\"tenant\":{\"uuid\":\"u-1\"},"
                                              "\"datasource_auth\":") +
                                sourceAuth + "}"));
        // Login is sent only after the provider's restore of a stored sign-in has ended; a restore
        // still running after 5 s stops the whole test run.
        if (!QTest::qWaitFor([this] { return !auth->isLoading(); }, 5000))
            qFatal("the restore did not end");
        // The token expires one hour after the fake clock's now and was issued a minute before it,
        // so it is valid at the clock's time.
        awaitTask(auth->login(
            makeJwt({{"exp", clock.seconds() + 3600}, {"iat", clock.seconds() - 60}}), false));
        // Drops the profile and details requests of the sign-in, so that a test sees only the
        // requests its page makes.
        service.clearRequests();
        window->resize(1000, 800);
    }

    // The titles and messages of the open popups, oldest first.
    QList<std::pair<QString, QString>> popups() const {
        QList<std::pair<QString, QString>> out;
        // Dismissed layers are skipped; the order is the host's layer order.
        for (OverlayLayer* layer : OverlayHost::of(window.get())->layers()) {
            if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content());
                popup && !layer->isDismissed())
                out.append({popup->title(), popup->message()});
        }
        return out;
    }
    CustomPopupDialog* topPopup() const {
        OverlayLayer* top = OverlayHost::of(window.get())->topLayer();
        // Unlike topDialog, this does not check whether the top layer is dismissed.
        return top ? qobject_cast<CustomPopupDialog*>(top->content()) : nullptr;
    }
    template <typename T> T* topDialog() const {
        OverlayLayer* top = OverlayHost::of(window.get())->topLayer();
        return top && !top->isDismissed() ? qobject_cast<T*>(top->content()) : nullptr;
    }

    // The window and its pages go first, while auth, router and service still exist; settle(20)
    // runs after that and before the members are destroyed in reverse order.
    ~PeopleFixture() {
        window.reset();
        settle(20);
    }
};
