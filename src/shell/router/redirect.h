#pragma once

#include <QString>

#include <optional>

// What the redirects read of the sign-in state.
struct SignInState {
    bool loading = false;
    bool signedIn = false;
};

namespace redirect {

// The global redirect, run before every navigation and on every change of the sign-in state:
// the location to go to instead, or nothing to stay.
std::optional<QString> globalRedirect(const QString& location, SignInState state);

// Route "/" shows nothing and sends the user on by the sign-in state.
QString rootTarget(SignInState state);

// The location finally shown for a requested one, after every redirect has run.
QString resolve(const QString& location, SignInState state);

} // namespace redirect
