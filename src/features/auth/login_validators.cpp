/*
 * Sign-in form checks, translated under the "LoginPage" context. Each reports an empty field first
 * and then a minimum length.
 */
#include "features/auth/login_validators.h"

#include <QCoreApplication>

namespace login_validators {

std::optional<QString> username(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return QCoreApplication::translate("LoginPage", "Username cannot be empty");
    // A three-character name such as "abc" passes; only sizes 1 and 2 get this message.
    if (text->size() < 3)
        return QCoreApplication::translate("LoginPage",
                                           "Username needs to be longer than 3 characters");
    return std::nullopt;
}

std::optional<QString> password(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return QCoreApplication::translate("LoginPage", "Password cannot be empty");
    // Seven characters pass; only sizes 1 to 6 get this message.
    if (text->size() < 7)
        return QCoreApplication::translate("LoginPage",
                                           "Password needs to be longer than 7 characters");
    return std::nullopt;
}

} // namespace login_validators
