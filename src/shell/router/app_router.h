#pragma once

#include "datasources/handler_services.h"
#include "shell/router/redirect.h"
#include "shell/router/route_match.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;
class ChatProvider;

// The program's one router: it holds the current location, runs the redirects before every
// navigation and whenever the sign-in state announces a change, and tells its views when the
// location has changed.
class AppRouter : public QObject {
    Q_OBJECT

public:
    using StateReader = std::function<SignInState()>;

    // Starts at "/", resolved by the redirects at once. The sign-in state, when given, is what
    // the pages built for this router read.
    explicit AppRouter(StateReader readState, AuthProvider* auth = nullptr,
                       QObject* parent = nullptr);
    ~AppRouter() override;

    // Builds the router on the sign-in state, makes that state its refresh source and keeps it
    // in router(). Called once per run; a second call while a router exists is an error.
    static AppRouter* createRouter(AuthProvider& auth, QObject* parent = nullptr);
    // The router built by createRouter(), or nullptr before (and after it is gone).
    static AppRouter* router();

    // The sign-in state the pages read; nullptr for a router made on a bare state reader, whose
    // pages that need it show their placeholders.
    AuthProvider* authProvider() const { return m_auth; }
    // What the source pages built for this router use of the platform; tests record instead.
    const HandlerServices& handlerServices() const { return m_handlerServices; }
    void setHandlerServices(HandlerServices services) { m_handlerServices = std::move(services); }
    // The conversation the chat pages built for this router show: the program's instance
    // unless one was set (tests set their own, on their sign-in state and chat socket).
    ChatProvider& chatProvider() const;
    void setChatProvider(ChatProvider* chat) { m_chat = chat; }

    const QString& location() const { return m_location; }
    // The matched route of the current location; nothing shows the page-not-found screen.
    const std::optional<RouteMatch>& match() const { return m_match; }

    // Replaces the current location with the given path and query, after the redirects.
    void go(const QString& location);
    // Where the current page's back arrow leads: the sign-in page from every other signed-out
    // page, else the parent route ("/settings" from a settings page); nothing at a top route.
    std::optional<QString> backLocation() const;
    // Goes to backLocation(); nothing at a top route.
    void goBack();
    // Runs the redirects again on the current location.
    void refresh();

signals:
    void locationChanged(const QString& location);

private:
    void moveTo(const QString& requested);

    StateReader m_readState;
    AuthProvider* m_auth;
    HandlerServices m_handlerServices = HandlerServices::platform();
    ChatProvider* m_chat = nullptr;
    QString m_location;
    std::optional<RouteMatch> m_match;
};
