/*
 * Decides where a requested location ends up for a sign-in state. globalRedirect() sends a loading
 * state to the splash, a signed-out user to the login pages and a signed-in user away from splash
 * and login. resolve() repeats it, also replacing "/" by rootTarget(), until a location stays put
 * or the redirect limit runs out.
 */
#include "shell/router/redirect.h"

#include "shell/router/route_location.h"

namespace redirect {

namespace {

const QString kSplash = QStringLiteral("/splash");
const QString kLogin = QStringLiteral("/login");
const QString kChat = QStringLiteral("/chat");

// Guards against a redirect loop; the table has none, so this is never reached in practice.
constexpr int kMaxRedirects = 5;

} // namespace

std::optional<QString> globalRedirect(const QString& location, SignInState state) {
    if (state.loading)
        return location == kSplash ? std::nullopt : std::optional(kSplash);
    if (!state.signedIn)
        return location.startsWith(kLogin) ? std::nullopt : std::optional(kLogin);
    if (location == kSplash || location.startsWith(kLogin))
        return kChat;
    return std::nullopt;
}

QString rootTarget(SignInState state) {
    if (state.loading)
        return kSplash;
    return state.signedIn ? kChat : kLogin;
}

QString resolve(const QString& location, SignInState state) {
    // An empty location is treated as the root.
    QString current = location.isEmpty() ? QStringLiteral("/") : location;
    for (int i = 0; i < kMaxRedirects; ++i) {
        if (const auto target = globalRedirect(current, state)) {
            current = *target;
            continue;
        }
        // The root is checked by path alone, so "/?x=1" is sent on too. Signed in, "/" passes
        // globalRedirect, becomes "/chat", and the next round breaks: two of the five rounds.
        if (route_location::pathOf(current) == QLatin1String("/")) {
            current = rootTarget(state);
            continue;
        }
        break;
    }
    return current;
}

} // namespace redirect
