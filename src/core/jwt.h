#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace jwt {

// The claims (payload) of a JSON Web Token. The signature is not checked: the service does
// that. Raises DataError when the text is not a token with a JSON object as payload.
Json decodeClaims(const QString& token);

// A whole-seconds claim ("exp", "iat"); nothing when the token cannot be decoded or the claim
// is missing or not an integer.
std::optional<qint64> integerClaim(const QString& token, const char* name);

} // namespace jwt
