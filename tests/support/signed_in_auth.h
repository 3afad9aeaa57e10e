#pragma once

#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_service.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <memory>

// A sign-in state of its own for screens under test: signed out at first; signIn() signs a
// lead in against the fake service (which it teaches the profile request).
struct SignedInAuth {
    FakeSecureStore store;
    FakeClock clock;
    NotificationScheduler scheduler;
    std::unique_ptr<AuthProvider> auth =
        std::make_unique<AuthProvider>(AuthProvider::Services{store, clock, scheduler});

    QString signIn(FakeService& service) {
        service.on("GET", QStringLiteral("/api/v1/app/user/profile/"),
                   ScriptedResponse::json(200, R"({"user_type":10,"is_tenant_lead":false})"));
        const QString token = makeJwt(
            {{"exp", clock.seconds() + 3600}, {"iat", clock.seconds() - 60}, {"name", "Ana Lee"}});
        awaitTask(auth->login(token, false));
        if (auth->jwtToken() != token)
            qFatal("SignedInAuth: the sign-in did not keep the token");
        return token;
    }
};
