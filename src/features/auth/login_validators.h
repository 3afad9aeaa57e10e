#pragma once

#include <QString>

#include <optional>

// The checks of the sign-in form; each returns the message to show, or nothing.
namespace login_validators {

std::optional<QString> username(const std::optional<QString>& text);
std::optional<QString> password(const std::optional<QString>& text);

} // namespace login_validators
