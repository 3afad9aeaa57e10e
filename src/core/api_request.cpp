/*
 * Supplies the request and response plumbing for the service. It covers request construction,
 * case-insensitive header lookup, and body decoding by the declared Content-Type charset. It also
 * holds the form and query escaping, multipart file-name quoting and the header list for each
 * HeaderSet. Decoding failures surface as DataError, which callers such as refusalText catch.
 */
#include "core/api_request.h"

#include "core/api_settings.h"
#include "core/app_error.h"

#include <QStringDecoder>
#include <QUrl>

ApiRequest makeRequest(QByteArray method, QString path, HeaderSet headerSet, QString token,
                       RequestBody body, QueryItems query) {
    // The arguments are reordered to ApiRequest's field order, where query comes before body.
    return {std::move(method), std::move(path),  headerSet,
            std::move(token),  std::move(query), std::move(body)};
}

// The first match wins, and a missing header gives an empty array just as an empty one would.
QByteArray ApiResponse::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

namespace {

QString decodeUtf8Strictly(const QByteArray& bytes) {
    // Stateless decoding with a check of hasError afterwards turns any invalid byte sequence into
    // a DataError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw DataError(QStringLiteral("FormatException: Invalid UTF-8 byte sequence"));
    return text;
}

struct ContentType {
    QByteArray mediaType;
    std::optional<QByteArray> charset;
};

ContentType parseContentType(const QByteArray& value) {
    const QList<QByteArray> parts = value.split(';');
    // For "text/html; Charset=\"ISO-8859-1\"" the media type is "text/html" and the charset is
    // ISO-8859-1; when several charset parameters appear, the last one wins.
    ContentType result{parts.value(0).trimmed().toLower(), std::nullopt};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray charset = param.mid(eq + 1).trimmed();
        // Quotes are stripped only when they enclose the value at both ends.
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        result.charset = charset;
    }
    return result;
}

// The declared charset: nothing for UTF-8 (also JSON without one), else the encoding or, when
// the type names none or an unknown one, Latin-1.
std::optional<QStringConverter::Encoding> declaredEncoding(const QByteArray& contentType) {
    const ContentType type = parseContentType(contentType);
    // Without a charset, application/json means UTF-8 and any other type Latin-1; an unknown
    // charset name also falls back to Latin-1, while utf-8 maps to nothing, meaning strict UTF-8.
    if (!type.charset)
        return type.mediaType == "application/json" ? std::nullopt
                                                    : std::optional(QStringConverter::Latin1);
    const auto encoding = QStringConverter::encodingForName(type.charset->constData());
    if (!encoding)
        return QStringConverter::Latin1;
    if (*encoding == QStringConverter::Utf8)
        return std::nullopt;
    return encoding;
}

} // namespace

QString ApiResponse::declaredText() const {
    const auto encoding = declaredEncoding(header("Content-Type"));
    if (!encoding)
        return decodeUtf8Strictly(body);
    // Latin-1 maps every byte to a character, so this branch cannot fail.
    if (*encoding == QStringConverter::Latin1)
        return QString::fromLatin1(body);
    // Other declared encodings are decoded strictly, and bad bytes throw.
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw DataError(QStringLiteral("FormatException: Invalid byte sequence"));
    return text;
}

Json ApiResponse::declaredJson() const {
    // UTF-8 is read as it is: the reader refuses malformed bytes itself.
    if (!declaredEncoding(header("Content-Type")))
        return utf8Json();
    return json::parse(declaredText());
}

QString ApiResponse::utf8Text() const {
    return decodeUtf8Strictly(body);
}

Json ApiResponse::utf8Json() const {
    return json::parseUtf8(QByteArrayView(body));
}

QByteArray encodeQueryComponent(const QString& text) {
    // Space is left unescaped and then turned into '+', while a literal '+' is escaped like other
    // reserved characters; "a b&c" becomes "a+b%26c".
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(" ")).replace(' ', '+');
}

QByteArray encodeForm(const FormFields& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        // The check runs inside the loop and throws, so no partial form is ever returned.
        if (!value)
            throw DataError(QStringLiteral("TypeError: form field \"%1\" has no value").arg(name));
        if (!out.isEmpty())
            out += '&';
        out += encodeQueryComponent(name) + '=' + encodeQueryComponent(*value);
    }
    return out;
}

QByteArray encodeQuery(const QueryItems& items) {
    QByteArray out;
    for (const auto& [name, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += encodeQueryComponent(name) + '=' + encodeQueryComponent(value);
    }
    return out;
}

QByteArray quoteMultipartFileName(const QString& fileName) {
    QByteArray out = "\"";
    // Bytes of the UTF-8 form are copied one by one, so multi-byte characters pass unchanged; a"b
    // becomes "a\"b" in quotes.
    for (const char c : fileName.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out + '"';
}

HeaderList headersFor(HeaderSet set, const QString& token) {
    const ApiSettings& settings = ApiSettings::current();
    // The token goes after "Bearer " as given, with no checks.
    const QByteArray bearer = "Bearer " + token.toUtf8();
    const QByteArray json = "application/json";
    switch (set) {
    case HeaderSet::Bearer:
        return {{"Authorization", bearer}, {"execute-level", settings.executeLevel}};
    case HeaderSet::BearerJson:
        return {{"Authorization", bearer},
                {"execute-level", settings.executeLevel},
                {"Content-Type", json}};
    case HeaderSet::BearerRequestKey:
        return {{"Authorization", bearer},
                {"execute-level", settings.executeLevel},
                {"ask-wembra-request", settings.requestKey}};
    case HeaderSet::ApplicationToken:
        // This set takes its token from the settings and ignores the token argument.
        return {{"Authorization", "Token " + settings.apiToken},
                {"execute-level", settings.executeLevel}};
    case HeaderSet::ExecuteLevelOnly:
        return {{"execute-level", settings.executeLevel}};
    case HeaderSet::BearerJsonOnly:
        return {{"Authorization", bearer}, {"Content-Type", json}};
    }
    // Reached only for a value outside the enum, which gets no headers.
    return {};
}
