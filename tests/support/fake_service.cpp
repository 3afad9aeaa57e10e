/*
 * Fakes the HTTP service for tests: every non-upgrade request is recorded, then answered by the
 * newest route matching its method and path, or by a JSON 404. A ScriptedResponse can answer at
 * once or after a delay, say nothing, reset the connection, or write raw pieces on a timer.
 * RecordedRequest decodes form and multipart bodies so tests can check what the program sent.
 */
#include "support/fake_service.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <sys/socket.h>

QByteArray RecordedRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// For "a=1&b=x+y%21" this gives a="1" and b="x y!"; a pair without '=' maps to a null string, and
// a later duplicate key replaces an earlier one.
QHash<QString, QString> RecordedRequest::formFields() const {
    QHash<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray part) {
            return QUrl::fromPercentEncoding(part.replace('+', ' '));
        };
        fields.insert(decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return fields;
}

QList<MultipartPart> RecordedRequest::multipartParts() const {
    const QByteArray type = header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // The boundary is taken after "boundary=" to the end of the header, with surrounding quotes
    // stripped.
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;

    QList<MultipartPart> parts;
    qsizetype from = body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // "--" right after a delimiter marks the closing one.
        if (body.mid(from, 2) == "--")
            break; // the closing delimiter
        // A following delimiter counts only when it starts a line, so the part's content ends
        // before that CRLF.
        const qsizetype next = body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray part = body.mid(from + 2, next - from - 2); // after the CRLF
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        MultipartPart parsed;
        // A part without a blank line keeps empty header lines and content.
        if (headEnd >= 0) {
            // A lone CR or LF breaks a line too, for the lenient readers of some services.
            QByteArray head = part.left(headEnd);
            parsed.headerLines = head.replace("\r\n", "\n").replace('\r', '\n').split('\n');
            parsed.content = part.mid(headEnd + 4);
        }
        parts.append(parsed);
        // Points back at the delimiter just found, so the loop steps over it next.
        from = next + 2;
    }
    return parts;
}

std::optional<QString> MultipartPart::fileName() const {
    for (const QByteArray& line : headerLines) {
        if (!line.toLower().startsWith("content-disposition:"))
            continue;
        // Only the first Content-Disposition line is looked at; without filename=" it gives
        // nullopt.
        const qsizetype at = line.indexOf("filename=\"");
        if (at < 0)
            return std::nullopt;
        QByteArray name;
        for (qsizetype i = at + 10; i < line.size(); ++i) {
            if (line[i] == '"')
                return QString::fromUtf8(name.replace("%0D", "\r").replace("%0A", "\n"));
            // A backslash escapes the next byte: filename="a\"b.txt" gives a"b.txt.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            name += line[i];
        }
        return std::nullopt; // no closing quote
    }
    return std::nullopt;
}

QString RecordedRequest::bearerToken() const {
    const QByteArray value = header("Authorization");
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

HeaderList RecordedRequest::programHeaders() const {
    // Compared lowercased, like programHeaders for the chat handshake.
    static const QList<QByteArray> transport = {"host",       "content-length",  "connection",
                                                "user-agent", "accept-encoding", "accept-language"};
    HeaderList result;
    for (const auto& header : headers) {
        if (!transport.contains(header.first.toLower()))
            result.append(header);
    }
    return result;
}

ScriptedResponse ScriptedResponse::json(int status, const QByteArray& body) {
    return {status, {{"Content-Type", "application/json"}}, body};
}

ScriptedResponse ScriptedResponse::raw(int status, const QByteArray& body,
                                       const QByteArray& contentType) {
    ScriptedResponse response{status, {}, body};
    // An empty contentType sends no Content-Type header at all.
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    return response;
}

ScriptedResponse ScriptedResponse::silence() {
    ScriptedResponse response;
    response.silent = true;
    return response;
}

ScriptedResponse ScriptedResponse::connectionReset() {
    ScriptedResponse response;
    response.reset = true;
    return response;
}

ScriptedResponse ScriptedResponse::onTheWire(QList<WirePiece> pieces) {
    ScriptedResponse response;
    response.wire = std::move(pieces);
    return response;
}

FakeService::FakeService(quint16 port) {
    // m_port holds the port listen reports, which with 0 is one the system picked.
    m_port = listen(QHostAddress::LocalHost, port);
}

QString FakeService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

ApiSettings FakeService::apiSettings() const {
    return {baseUrl(), test_credentials::kApiToken, test_credentials::kExecuteLevel,
            test_credentials::kRequestKey};
}

void FakeService::on(const QByteArray& method, const QString& path, ScriptedResponse response) {
    on(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeService::on(const QByteArray& method, const QString& path, Handler handler) {
    // The newest script for a route wins, so a test can change an answer midway.
    m_routes.prepend({method, path, std::move(handler)});
}

// Matches the path exactly; the query is recorded separately and plays no part here.
QList<RecordedRequest> FakeService::requestsTo(const QString& path) const {
    QList<RecordedRequest> result;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            result.append(request);
    }
    return result;
}

namespace {
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

void respond(QHttpServerResponder& responder, const ScriptedResponse& response) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto& [name, value] : response.headers)
        responder.writeHeader(name, value);
    // Content-Length always comes from the body, after any scripted headers.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
}

// Writes the pieces one after another, then closes the connection.
void writeWire(const QPointer<QTcpSocket>& socket, QList<WirePiece> pieces) {
    if (!socket)
        return;
    if (pieces.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    const WirePiece piece = pieces.takeFirst();
    QTimer::singleShot(piece.delayMs, socket, [socket, piece, pieces] {
        socket->write(piece.bytes);
        writeWire(socket, pieces);
    });
}
} // namespace

// Returns true on every path, so the server treats each request as handled here.
bool FakeService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // An upgrade is left unanswered: the HTTP server then hands the connection to whoever takes
    // its WebSocket connections (the chat socket), or drops it.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    // Recorded before routing, so requests with no script show up in m_requests too.
    RecordedRequest recorded{methodName(request.method()), request.url().path(),
                             request.url().query(QUrl::FullyEncoded).toUtf8(), request.headers(),
                             request.body()};
    m_requests.append(recorded);

    ScriptedResponse response =
        ScriptedResponse::json(404, R"({"server_message":"no script for this request"})");
    for (const Route& route : m_routes) {
        if (route.method == recorded.method && route.path == recorded.path) {
            // Routes are newest first, so the first match is the latest script for that method and
            // path.
            response = route.handler(recorded);
            break;
        }
    }

    // Nothing is written and the connection stays open, as a service that never answers.
    if (response.silent)
        return true;
    if (response.reset) {
        // No lingering: closing then sends a reset instead of the orderly end.
        const linger off{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        socket->abort();
        return true;
    }
    // Wire pieces replace the status line, headers and body entirely.
    if (!response.wire.isEmpty()) {
        writeWire(socket, response.wire);
        return true;
    }
    // Shared so that a delayed response keeps the responder alive until its timer fires.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (response.delayMs <= 0) {
        respond(*responder, response);
        return true;
    }
    // The timer is tied to this service, so a pending answer is dropped if the service is
    // destroyed first.
    QTimer::singleShot(response.delayMs, this,
                       [responder, response] { respond(*responder, response); });
    return true;
}

void FakeService::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}
