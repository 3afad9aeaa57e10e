#pragma once

#include "core/api_request.h"
#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <optional>

class QAbstractHttpServer;
class QTcpSocket;
class QWebSocket;

// The opening request of one chat socket, as the client sent it.
struct ChatHandshake {
    QString path;
    HeaderList headers; // every header, in the order sent

    QByteArray header(QByteArrayView name) const;
    QString bearerToken() const;
    // The headers the program chose, without those the WebSocket layer adds by itself.
    HeaderList programHeaders() const;
};

// What the fake service does on one connection, step by step, from the client's first frame
// on. Each delay counts from the step before.
class ChatScript {
public:
    struct Step {
        enum class Kind { text, binary, close, abort, awaitClientFrame };
        Kind kind;
        QByteArray payload;
        int delayMs = 0;
    };

    // A text frame with exactly these bytes (which need not be valid JSON).
    ChatScript& frame(QByteArray text, int delayMs = 0);
    // A text frame holding the event, compactly serialised.
    ChatScript& event(const Json& event, int delayMs = 0);
    ChatScript& binary(QByteArray bytes, int delayMs = 0);
    // A closing handshake, as the service would send without "done".
    ChatScript& close(int delayMs = 0);
    // Drops the connection without a closing handshake.
    ChatScript& abort(int delayMs = 0);
    // Holds until the client sends its next frame (a stop, say).
    ChatScript& awaitClientFrame();

    const QList<Step>& steps() const { return m_steps; }

private:
    QList<Step> m_steps;
};

// One accepted chat socket on the service's side: what the client sent, and the script.
class ChatConnection : public QObject {
    Q_OBJECT

public:
    ChatConnection(QWebSocket* socket, ChatHandshake handshake, QObject* parent);
    ~ChatConnection() override;

    const ChatHandshake& handshake() const { return m_handshake; }
    // The client's text frames, as UTF-8 bytes, in order.
    const QList<QByteArray>& clientFrames() const { return m_clientFrames; }
    // Set once the connection has ended; the client's close code when it closed it.
    bool hasEnded() const { return m_ended; }
    std::optional<int> clientCloseCode() const { return m_clientCloseCode; }

    void send(const QByteArray& text);
    void close();
    void abort();
    // Plays the script; it starts at once (the first frame has usually arrived already).
    void play(ChatScript script);

signals:
    void clientFrameReceived(const QByteArray& frame);
    void ended();

private:
    void runSteps();
    void runStep(const ChatScript::Step& step);

    QPointer<QWebSocket> m_socket;
    ChatHandshake m_handshake;
    QList<QByteArray> m_clientFrames;
    QQueue<ChatScript::Step> m_steps;
    qsizetype m_framesConsumed = 0; // client frames the script has already waited for
    bool m_stepScheduled = false;
    bool m_ended = false;
    bool m_closedByUs = false;
    std::optional<int> m_clientCloseCode;
};

// The chat service's socket for tests and the local service. Each connection gets the next
// queued script, or else the responder's answer, once the client's first frame has arrived.
class FakeChatSocket : public QObject {
    Q_OBJECT

public:
    // Chooses a connection's script from its handshake and the client's first frame; nothing
    // leaves the connection to the test.
    using Responder =
        std::function<std::optional<ChatScript>(const ChatHandshake&, const QByteArray&)>;

    // Listens on 127.0.0.1 on a port of its own; port 0 picks a free one. The handshake is
    // recorded byte for byte before the WebSocket layer reads it.
    explicit FakeChatSocket(quint16 port = 0);
    // Shares the port of an HTTP server: takes the WebSocket upgrades it hands over.
    explicit FakeChatSocket(QAbstractHttpServer& server);
    ~FakeChatSocket() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "ws://127.0.0.1:<port>/ws/chat/".
    QUrl url() const;

    // Leaves the opening requests that arrive while set unanswered, as a service that takes the
    // connection and never answers (only for the socket on a port of its own).
    void holdHandshakes(bool hold = true) { m_holdHandshakes = hold; }
    int heldHandshakes() const { return m_heldHandshakes; }

    void enqueue(ChatScript script);
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // Every connection accepted, for tests to look at; with keepEnded(false) those that have
    // ended are let go, as a long-running service would.
    const QList<ChatConnection*>& connections() const { return m_connections; }
    void keepEnded(bool keep) { m_keepEnded = keep; }
    // Runs the event loop until that many connections have been accepted.
    bool waitForConnections(int count, int timeoutMs = 5000) const;

signals:
    void connectionOpened(ChatConnection* connection);

private:
    void onRawConnection();
    void onHandshakeBytes(QTcpSocket* socket);
    void onUpgraded();
    void adopt(QWebSocket* socket, ChatHandshake handshake);

    QTcpServer m_tcp;
    QWebSocketServer m_webSockets;
    QAbstractHttpServer* m_httpServer = nullptr;
    quint16 m_port = 0;
    // Handshakes recorded from raw bytes, by the client's port, until the upgrade completes.
    QHash<quint16, ChatHandshake> m_pendingHandshakes;
    bool m_holdHandshakes = false;
    int m_heldHandshakes = 0;
    QQueue<ChatScript> m_scripts;
    Responder m_responder;
    QList<ChatConnection*> m_connections;
    bool m_keepEnded = true;
};
