// The record readers: token claims, ISO 8601 instants, the user's profile and the decoding of
// a service answer by its declared charset.
//
// Input: the first line is the answer's Content-Type, the rest its body. The whole input is
// also read as a token, as a token's payload, as an instant and as a profile.

#include "core/api_request.h"
#include "core/app_error.h"
#include "core/iso8601.h"
#include "core/json.h"
#include "core/jwt.h"
#include "core/user.h"
#include "fuzz_support.h"

#include <functional>

namespace {

void attempt(const std::function<void()>& reader) {
    try {
        reader();
    } catch (const AppError&) {
        // Rejected the way the program rejects it.
    }
}

void readToken(const QString& token) {
    attempt([&] {
        const Json claims = jwt::decodeClaims(token);
        fuzz::require(claims.is_object(), "claims are an object");
        json::requireText(claims, "name");
    });
    jwt::integerClaim(token, "exp");
    jwt::integerClaim(token, "iat");
}

void readProfile(const Json& profile) {
    const User user = User::fromJson(profile);
    fuzz::require(user.tokensValidFrom.isValid(), "profile instant");
    user.resetJWT(0);
}

} // namespace

WEMBRA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    readToken(text);
    readToken(QStringLiteral("h.") +
              QString::fromLatin1(
                  bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
              QStringLiteral(".s"));

    if (const std::optional<QDateTime> instant = parseIso8601(text))
        fuzz::require(instant->isValid(), "parsed instant is valid", text);

    attempt([&] { readProfile(json::parse(text)); });

    const qsizetype lineEnd = bytes.indexOf('\n');
    ApiResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", lineEnd < 0 ? bytes : bytes.left(lineEnd)}};
    response.body = lineEnd < 0 ? QByteArray() : bytes.mid(lineEnd + 1);
    attempt([&] { response.declaredText(); });
    attempt([&] { response.utf8Text(); });
    attempt([&] { readProfile(response.declaredJson()); });
    attempt([&] { readProfile(response.utf8Json()); });
    return 0;
}
