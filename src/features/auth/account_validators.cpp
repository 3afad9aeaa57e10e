/*
 * Field checks for the verification and password reset forms. Each returns a translated message
 * for the first rule the text breaks, or nothing when it passes. An absent text and an empty one
 * are treated alike, and messages are looked up under the "AccountForms" translation context.
 */
#include "features/auth/account_validators.h"

#include <QCoreApplication>

#include <algorithm>

namespace account_validators {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("AccountForms", text);
}

bool isEmpty(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

// Backslash, vertical line and space are deliberately not among them.
bool isSpecial(QChar c) {
    // Membership is a plain search of this list, so "Pass1!" passes the rule and "Pass1 " does
    // not.
    static const QString special = QStringLiteral("^$*.[]{}()?-\"!@#%&/,><:;_~`+='");
    return special.contains(c);
}

} // namespace

std::optional<QString> validateEmail(const std::optional<QString>& text) {
    if (isEmpty(text))
        return tr("Email cannot be empty");
    // Sizes up to 3 fail, so "abc" is rejected and "abcd" passes.
    if (text->size() <= 3)
        return tr("Email needs to be longer than 3 characters");
    return std::nullopt;
}

std::optional<QString> validateVerificationCode(const std::optional<QString>& text) {
    if (isEmpty(text))
        return tr("Verification code cannot be empty");
    if (text->size() <= 3)
        return tr("Verification code needs to be longer than 3 characters");
    return std::nullopt;
}

std::optional<QString> validateResetCode(const std::optional<QString>& text) {
    if (isEmpty(text))
        return tr("Code cannot be empty");
    return std::nullopt;
}

std::optional<QString> validateNewPassword(const std::optional<QString>& text) {
    if (isEmpty(text))
        return tr("Password cannot be empty");
    // The special-character rule is checked before the digit rule, so "abc" reports the missing
    // special character first.
    if (std::none_of(text->begin(), text->end(), isSpecial))
        return tr("Password must contain at least one special character");
    const auto isDigit = [](QChar c) {
        // Only ASCII 0 to 9 counts, so other Unicode digits do not satisfy the rule.
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    };
    if (std::none_of(text->begin(), text->end(), isDigit))
        return tr("Password must contain at least one number");
    return std::nullopt;
}

std::optional<QString> validatePasswordConfirmation(const std::optional<QString>& text) {
    if (isEmpty(text))
        return tr("Password confirmation cannot be empty");
    return std::nullopt;
}

} // namespace account_validators
