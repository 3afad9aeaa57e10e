#pragma once

#include <QString>

class AuthProvider;
class QWidget;

// Tells the user, in one popup over the window, that a sign-out could not remove the sign-in
// kept in the keyring, and what becomes of it.
namespace sign_out_notice {

inline const QString kTitle = QStringLiteral("Logout Incomplete");
inline const QString kMessage = QStringLiteral(
    "You are signed out, but the sign-in saved in your keyring could not be removed (the keyring "
    "is locked, or its prompt was cancelled). It will not be used again, and the program removes "
    "it at a later start, once the keyring is unlocked.");

// For as long as the window lives.
void follow(AuthProvider& auth, QWidget* window);

} // namespace sign_out_notice
