#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The header sets the service knows; every request sends exactly one of them.
enum class HeaderSet {
    Bearer,           // Authorization: Bearer, execute-level
    BearerJson,       // Bearer + Content-Type: application/json
    BearerRequestKey, // Bearer + ask-wembra-request
    ApplicationToken, // Authorization: Token <apiToken>, execute-level
    ExecuteLevelOnly, // execute-level
    BearerJsonOnly,   // Authorization: Bearer, Content-Type: application/json
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A form field without a value fails the request before anything is sent.
using FormFields = std::vector<std::pair<QString, std::optional<QString>>>;
using QueryItems = std::vector<std::pair<QString, QString>>;

struct MultipartFile {
    QString path; // streamed from disk as the single part "file"
};

using RequestBody = std::variant<std::monostate, FormFields, Json, MultipartFile>;

struct ApiRequest {
    QByteArray method;
    QString path; // appended to the base address as given
    HeaderSet headerSet = HeaderSet::Bearer;
    QString token; // for the Bearer sets
    QueryItems query = {};
    RequestBody body = {};
};

// Builds a request. Routines build it into a local before co_await: GCC 12 rejects braced
// lists of literals inside an awaited expression ("array used as initializer").
ApiRequest makeRequest(QByteArray method, QString path, HeaderSet headerSet, QString token = {},
                       RequestBody body = {}, QueryItems query = {});

struct ApiResponse {
    int status = 0;
    HeaderList headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const;
    // The body decoded by the charset the response declares (UTF-8 for JSON without one,
    // Latin-1 otherwise), then parsed.
    QString declaredText() const;
    Json declaredJson() const;
    // The body decoded as strict UTF-8 whatever the headers say, then parsed.
    QString utf8Text() const;
    Json utf8Json() const;
};

// Escapes a text as a query component: UTF-8, unreserved characters kept, blank as "+".
QByteArray encodeQueryComponent(const QString& text);
QByteArray encodeForm(const FormFields& fields);
QByteArray encodeQuery(const QueryItems& items);
// A file name as the quoted string of a multipart Content-Disposition: a quote or backslash is
// escaped with a backslash, CR and LF are percent-encoded, so no name can end the header early
// or add lines to the part.
QByteArray quoteMultipartFileName(const QString& fileName);
HeaderList headersFor(HeaderSet set, const QString& token);
