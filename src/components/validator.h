#pragma once

#include <QString>

#include <functional>
#include <optional>

// Checks a field's text (absent when the field has none) and returns the message to show under
// the field, or nothing when the text is accepted.
using Validator = std::function<std::optional<QString>(const std::optional<QString>& text)>;
