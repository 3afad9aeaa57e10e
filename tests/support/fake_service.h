#pragma once

#include "core/api_request.h"
#include "core/api_settings.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One part of a multipart body as sent.
struct MultipartPart {
    QList<QByteArray> headerLines;
    QByteArray content;

    // The "filename" of its Content-Disposition as a service reads it: the quoted string
    // unescaped, then %0D and %0A turned back into CR and LF.
    std::optional<QString> fileName() const;
};

// One request as it reached the fake service.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QByteArray query; // as sent, percent-encoded
    HeaderList headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const;
    // The fields of a form body, decoded.
    QHash<QString, QString> formFields() const;
    // The parts of a multipart body, in order.
    QList<MultipartPart> multipartParts() const;
    // The token of an "Authorization: Bearer" header, or an empty text.
    QString bearerToken() const;
    // The headers the program chose, without those the HTTP layer adds by itself.
    HeaderList programHeaders() const;
};

// Bytes written to the connection as they are, after a delay counted from the piece before.
struct WirePiece {
    QByteArray bytes;
    int delayMs = 0;
};

struct ScriptedResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    // Never answers: the connection stays open, silent, as long as the service does.
    bool silent = false;
    // Resets the connection (TCP RST) as soon as the request has been read, without a byte.
    bool reset = false;
    // When set, written in place of the answer above, then the connection is closed: answers
    // that an HTTP server would not write (a body short of its Content-Length, a trickle).
    QList<WirePiece> wire = {};

    // A JSON body with "Content-Type: application/json".
    static ScriptedResponse json(int status, const QByteArray& body);
    static ScriptedResponse raw(int status, const QByteArray& body, const QByteArray& contentType);
    static ScriptedResponse silence();
    static ScriptedResponse connectionReset();
    static ScriptedResponse onTheWire(QList<WirePiece> pieces);
};

// A REST service on 127.0.0.1 that records every request and answers with scripted bytes.
class FakeService : public QAbstractHttpServer {
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    // Listens on 127.0.0.1; port 0 picks a free one.
    explicit FakeService(quint16 port = 0);
    bool isListening() const { return m_port != 0; }

    quint16 port() const { return m_port; }
    QString baseUrl() const;
    // Client settings aimed at this service, with recognisable test credentials.
    ApiSettings apiSettings() const;

    // Answers every request for the method and path (query ignored) with the response.
    void on(const QByteArray& method, const QString& path, ScriptedResponse response);
    void on(const QByteArray& method, const QString& path, Handler handler);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };

    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
};

namespace test_credentials {
inline constexpr char kApiToken[] = "0123456789abcdef0123456789abcdef01234567";
inline constexpr char kExecuteLevel[] = "exec!level#95~chars";
inline constexpr char kRequestKey[] = "RequestKey0123456789";
} // namespace test_credentials
