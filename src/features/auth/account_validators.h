#pragma once

#include <QString>

#include <optional>

// The field checks of the verification and password reset forms, signed out and in the
// settings alike; each returns the message to show under the field, or nothing.
namespace account_validators {

std::optional<QString> validateEmail(const std::optional<QString>& text);
// The code of the verification e-mail.
std::optional<QString> validateVerificationCode(const std::optional<QString>& text);
// The code of the password reset e-mail.
std::optional<QString> validateResetCode(const std::optional<QString>& text);
// At least one special character and one digit; no length rule.
std::optional<QString> validateNewPassword(const std::optional<QString>& text);
// Only that it is there; whether it matches is decided on submitting.
std::optional<QString> validatePasswordConfirmation(const std::optional<QString>& text);

} // namespace account_validators
