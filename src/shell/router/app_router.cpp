/*
 * Implements the single router. Every navigation, back step and sign-in change goes through
 * moveTo(), which resolves the redirects against the current sign-in state, matches the route
 * table again and emits locationChanged only when the resolved location differs. createRouter()
 * keeps the instance in a process-wide QPointer, so router() finds it and returns nullptr once it
 * is deleted.
 */
#include "shell/router/app_router.h"

#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/router/route_table.h"

#include <QPointer>

#include <stdexcept>

namespace {

// A function-local static QPointer is cleared when the router is deleted, which lets
// createRouter() build a new one afterwards.
QPointer<AppRouter>& globalRouter() {
    static QPointer<AppRouter> router;
    return router;
}

} // namespace

AppRouter::AppRouter(StateReader readState, AuthProvider* auth, QObject* parent)
    : QObject(parent)
    , m_readState(std::move(readState))
    , m_auth(auth) {
    m_location = redirect::resolve(QStringLiteral("/"), m_readState());
    m_match = route_table::match(m_location);
}

AppRouter::~AppRouter() = default;

AppRouter* AppRouter::createRouter(AuthProvider& auth, QObject* parent) {
    if (globalRouter())
        throw std::logic_error("the router exists already");
    auto* created = new AppRouter(
        [&auth] {
            // Read afresh on every navigation: loading from the provider, signed in whenever a JWT
            // is held. The provider is captured by reference, so it has to outlive the router.
            return SignInState{auth.isLoading(), auth.jwtToken().has_value()};
        },
        &auth, parent);
    // Any auth change reruns the redirects, so a sign-out while at "/chat" moves the router to
    // "/login".
    connect(&auth, &AuthProvider::changed, created, &AppRouter::refresh);
    globalRouter() = created;
    return created;
}

AppRouter* AppRouter::router() {
    return globalRouter().data();
}

ChatProvider& AppRouter::chatProvider() const {
    return m_chat ? *m_chat : ChatProvider::instance();
}

void AppRouter::go(const QString& location) {
    moveTo(location);
}

std::optional<QString> AppRouter::backLocation() const {
    if (!m_match || !m_match->parentLocation)
        return std::nullopt;
    // However deep a signed-out page lies, its way back is the sign-in page.
    if (m_match->shells.contains(RouteShell::signedOut))
        return QStringLiteral("/login");
    return m_match->parentLocation;
}

void AppRouter::goBack() {
    if (const std::optional<QString> back = backLocation())
        moveTo(*back);
}

void AppRouter::refresh() {
    moveTo(m_location);
}

void AppRouter::moveTo(const QString& requested) {
    const QString resolved = redirect::resolve(requested, m_readState());
    // Nothing is emitted when the redirects land where the router already is; a refresh while
    // signed in at "/chat" resolves to "/chat" and stays silent.
    if (resolved == m_location)
        return;
    m_location = resolved;
    m_match = route_table::match(m_location);
    emit locationChanged(m_location);
}
