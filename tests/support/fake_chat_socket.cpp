/*
 * Plays a scripted chat service over WebSocket for tests. A socket arrives by one of two paths: on
 * the fake's own TCP listener, the raw opening request is peeked, parsed into a ChatHandshake and
 * handed to a QWebSocketServer; from a shared HTTP server, the upgraded QWebSocket is taken and
 * its handshake read back from its request. Both paths end in adopt, which wraps the socket in a
 * ChatConnection and, at the client's first frame, plays either the next queued ChatScript or the
 * responder's answer. ChatConnection runs script steps from a queue, pausing on a delay through a
 * single-shot timer and on awaitClientFrame until a new client frame arrives.
 */
#include "support/fake_chat_socket.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

namespace {
// A handshake larger than this is not one the client would send.
constexpr qsizetype kMaxHandshakeBytes = 64 * 1024;

// Splits on LF and trims each line, so CRLF endings work; for "GET /ws/chat/ HTTP/1.1" the path is
// "/ws/chat/".
ChatHandshake parseHandshake(const QByteArray& head) {
    ChatHandshake handshake;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    handshake.path = QString::fromUtf8(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips blank lines and lines with no name before the colon (colon at index 0 or absent).
        if (line.isEmpty() || colon <= 0)
            continue;
        // Repeated headers are all kept, in the order they arrived.
        handshake.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return handshake;
}

// Used on the HTTP-server path, where the raw bytes have already been consumed, so the headers
// come from the request the QWebSocket kept.
ChatHandshake handshakeOf(const QWebSocket& socket) {
    ChatHandshake handshake;
    handshake.path = socket.requestUrl().path();
    const QNetworkRequest request = socket.request();
    for (const QByteArray& name : request.rawHeaderList())
        handshake.headers.append({name, request.rawHeader(name)});
    return handshake;
}
} // namespace

// ---- ChatHandshake ----

QByteArray ChatHandshake::header(QByteArrayView name) const {
    // Returns the first case-insensitive match; an absent header and an empty value both give an
    // empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString ChatHandshake::bearerToken() const {
    const QByteArray value = header("Authorization");
    // The prefix is case-sensitive: "Bearer abc" gives "abc", while "bearer abc" gives an empty
    // string.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

HeaderList ChatHandshake::programHeaders() const {
    static const QList<QByteArray> protocol = {"host", "upgrade", "connection", "sec-websocket-key",
                                               "sec-websocket-version"};
    HeaderList result;
    for (const auto& header : headers) {
        // Names are lowercased before comparison, so "Sec-WebSocket-Key" is dropped as well.
        if (!protocol.contains(header.first.toLower()))
            result.append(header);
    }
    return result;
}

// ---- ChatScript ----

ChatScript& ChatScript::frame(QByteArray text, int delayMs) {
    // Steps run in the order they were appended; returning *this lets calls chain.
    m_steps.append({Step::Kind::text, std::move(text), delayMs});
    return *this;
}

ChatScript& ChatScript::event(const Json& event, int delayMs) {
    return frame(QByteArray::fromStdString(event.dump()), delayMs);
}

ChatScript& ChatScript::binary(QByteArray bytes, int delayMs) {
    m_steps.append({Step::Kind::binary, std::move(bytes), delayMs});
    return *this;
}

ChatScript& ChatScript::close(int delayMs) {
    m_steps.append({Step::Kind::close, {}, delayMs});
    return *this;
}

ChatScript& ChatScript::abort(int delayMs) {
    m_steps.append({Step::Kind::abort, {}, delayMs});
    return *this;
}

ChatScript& ChatScript::awaitClientFrame() {
    m_steps.append({Step::Kind::awaitClientFrame, {}, 0});
    return *this;
}

// ---- ChatConnection ----

ChatConnection::ChatConnection(QWebSocket* socket, ChatHandshake handshake, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handshake(std::move(handshake)) {
    // Parenting makes the socket die with the connection; m_socket is a QPointer, so later calls
    // see null instead of a dangling pointer.
    socket->setParent(this);
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        // Recorded before the signal so listeners and runSteps see the new frame in
        // m_clientFrames.
        m_clientFrames.append(text.toUtf8());
        emit clientFrameReceived(m_clientFrames.last());
        // Resumes a script held at awaitClientFrame.
        runSteps();
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        // A close code is kept only when the disconnect did not come from close() or abort() here.
        if (!m_closedByUs)
            m_clientCloseCode = int(m_socket->closeCode());
        m_ended = true;
        emit ended();
    });
}

ChatConnection::~ChatConnection() = default;

void ChatConnection::send(const QByteArray& text) {
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(text));
}

void ChatConnection::close() {
    // Set before closing so the disconnected handler does not record our own close code as the
    // client's.
    m_closedByUs = true;
    if (m_socket)
        m_socket->close();
}

void ChatConnection::abort() {
    m_closedByUs = true;
    if (!m_socket)
        return;
    // Frames already sent go out first; only the closing handshake is skipped.
    m_socket->flush();
    m_socket->abort();
}

void ChatConnection::play(ChatScript script) {
    // Frames already received do not satisfy later awaits: if the first frame arrived before play,
    // the size is 1 and an awaitClientFrame waits for a second frame.
    m_framesConsumed = m_clientFrames.size();
    for (const ChatScript::Step& step : script.steps())
        m_steps.enqueue(step);
    runSteps();
}

void ChatConnection::runSteps() {
    // Runs steps until the queue empties, a delayed step is pending, or an await has no unconsumed
    // frame; the m_stepScheduled check keeps a frame arriving mid-delay from running steps out of
    // order.
    while (!m_stepScheduled && !m_steps.isEmpty()) {
        if (m_steps.head().kind == ChatScript::Step::Kind::awaitClientFrame) {
            // Example: with 2 frames received and 2 consumed, the await stays at the head until a
            // third frame arrives.
            if (m_clientFrames.size() <= m_framesConsumed)
                return; // the next client frame runs the rest
            ++m_framesConsumed;
            m_steps.dequeue();
            continue;
        }
        const ChatScript::Step step = m_steps.dequeue();
        if (step.delayMs > 0) {
            // The timer is parented to this connection, so it is dropped if the connection is
            // deleted first; the delay counts from when the previous step ran.
            m_stepScheduled = true;
            QTimer::singleShot(step.delayMs, this, [this, step] {
                m_stepScheduled = false;
                runStep(step);
                // Continues the queue after the delayed step, which may schedule the next delay.
                runSteps();
            });
            return;
        }
        runStep(step);
    }
}

void ChatConnection::runStep(const ChatScript::Step& step) {
    switch (step.kind) {
    case ChatScript::Step::Kind::text:
        send(step.payload);
        break;
    case ChatScript::Step::Kind::binary:
        if (m_socket)
            m_socket->sendBinaryMessage(step.payload);
        break;
    case ChatScript::Step::Kind::close:
        close();
        break;
    case ChatScript::Step::Kind::abort:
        abort();
        break;
    case ChatScript::Step::Kind::awaitClientFrame:
        // Awaits are handled in runSteps and never reach here with an effect.
        break;
    }
}

// ---- FakeChatSocket ----

FakeChatSocket::FakeChatSocket(quint16 port)
    : m_webSockets(QStringLiteral("fake-chat"), QWebSocketServer::NonSecureMode) {
    // With port 0, serverPort reports the port the system picked; if listen fails, m_port stays 0
    // and isListening is false.
    if (m_tcp.listen(QHostAddress::LocalHost, port))
        m_port = m_tcp.serverPort();
    connect(&m_tcp, &QTcpServer::newConnection, this, &FakeChatSocket::onRawConnection);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = m_webSockets.nextPendingConnection()) {
            // The handshake recorded in onHandshakeBytes is found by the client's port and
            // removed; if none was recorded, an empty one is used.
            ChatHandshake handshake = m_pendingHandshakes.take(socket->peerPort());
            adopt(socket, std::move(handshake));
        }
    });
}

FakeChatSocket::FakeChatSocket(QAbstractHttpServer& server)
    : m_webSockets(QStringLiteral("fake-chat"), QWebSocketServer::NonSecureMode)
    , m_httpServer(&server) {
    const QList<quint16> ports = server.serverPorts();
    // Takes the server's first port, or 0 when it listens on none.
    m_port = ports.isEmpty() ? 0 : ports.first();
    connect(&server, &QAbstractHttpServer::newWebSocketConnection, this,
            &FakeChatSocket::onUpgraded);
}

FakeChatSocket::~FakeChatSocket() {
    // The connections own their sockets; they go before the servers that made them.
    qDeleteAll(m_connections);
}

QUrl FakeChatSocket::url() const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/chat/").arg(m_port));
}

void FakeChatSocket::enqueue(ChatScript script) {
    m_scripts.enqueue(std::move(script));
}

bool FakeChatSocket::waitForConnections(int count, int timeoutMs) const {
    // Counts the live list, so with keepEnded(false) ended connections are removed and the count
    // can fall again.
    return QTest::qWaitFor([this, count] { return m_connections.size() >= count; }, timeoutMs);
}

void FakeChatSocket::onRawConnection() {
    while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onHandshakeBytes(socket); });
        // The receiver is the socket itself, so this survives the disconnect(this) below and a
        // held socket is still deleted when it closes.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeChatSocket::onHandshakeBytes(QTcpSocket* socket) {
    // Peeked, not read: the WebSocket layer reads the same bytes once the head is complete.
    const QByteArray bytes = socket->peek(kMaxHandshakeBytes);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) {
        // 64 KiB without the blank line ends the connection rather than waiting forever.
        if (bytes.size() >= kMaxHandshakeBytes)
            socket->abort();
        return;
    }
    // Removes the readyRead lambda so later bytes go only to the WebSocket layer, or to nobody
    // while handshakes are held.
    socket->disconnect(this);
    if (m_holdHandshakes) {
        ++m_heldHandshakes;
        return; // open and silent until either side goes
    }
    // left(end) drops the blank line that ends the head.
    m_pendingHandshakes.insert(socket->peerPort(), parseHandshake(bytes.left(end)));
    m_webSockets.handleConnection(socket);
    // The head is already buffered and no new readyRead would come for it, so the signal is raised
    // again to make the WebSocket layer read it.
    emit socket->readyRead();
}

void FakeChatSocket::onUpgraded() {
    // Drains every upgrade handed over; a null socket ends the loop.
    while (m_httpServer->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_httpServer->nextPendingWebSocketConnection();
        if (!socket)
            break;
        ChatHandshake handshake = handshakeOf(*socket);
        adopt(socket.release(), std::move(handshake));
    }
}

void FakeChatSocket::adopt(QWebSocket* socket, ChatHandshake handshake) {
    auto* connection = new ChatConnection(socket, std::move(handshake), this);
    // The connection is parented to this fake, and it stays listed after it ends unless
    // keepEnded(false) was set.
    m_connections.append(connection);
    connect(connection, &ChatConnection::ended, this, [this, connection] {
        if (m_keepEnded)
            return;
        m_connections.removeOne(connection);
        connection->deleteLater();
    });
    std::optional<ChatScript> queued;
    // The script is taken when the connection opens, so queued scripts go to connections in
    // opening order, not in the order of their first frames.
    if (!m_scripts.isEmpty())
        queued = m_scripts.dequeue();

    // The script starts with the client's first frame, the way the service answers a question.
    auto started = std::make_shared<bool>(false);
    connect(connection, &ChatConnection::clientFrameReceived, connection,
            [this, connection, queued, started](const QByteArray& frame) {
                if (*started)
                    return;
                *started = true;
                std::optional<ChatScript> script = queued;
                // The responder is asked only when no script was queued; a nullopt from it leaves
                // the connection to the test.
                if (!script && m_responder)
                    script = m_responder(connection->handshake(), frame);
                if (script)
                    connection->play(std::move(*script));
            });
    // Emitted before any frame, so a test can attach to the connection before its script starts.
    emit connectionOpened(connection);
}
