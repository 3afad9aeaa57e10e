/*
 * Builds an unsigned test token: a base64url header, the claims and a fixed third part joined by
 * dots, none with trailing padding.
 */
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

// An unsigned JSON Web Token carrying the given claims.
inline QString makeJwt(const Json& claims) {
    const auto part = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                               part(QByteArray::fromStdString(claims.dump())) + '.' +
                               part("signature"));
}
