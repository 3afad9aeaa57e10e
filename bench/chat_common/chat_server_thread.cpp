/*
 * Runs the fake chat service on its own QThread: a context object moved to that thread owns the
 * socket, and each call into it is a method invocation on that context. play() hands frames to the
 * newest connection. playFrom sends undelayed frames in a loop and, for a delayed one, schedules a
 * single-shot timer that sends it and continues from the next, so frames go out in order and
 * m_playDone is set after the last.
 */
#include "chat_server_thread.h"

#include "support/fake_chat_socket.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {
using Frames = std::shared_ptr<const QList<ChatServerThread::Frame>>;

// beforeFrame runs on the service's thread just before the frame is sent.
void sendFrame(ChatConnection& connection, const Frames& frames, qsizetype index,
               const ChatServerThread::BeforeFrame& beforeFrame) {
    if (beforeFrame)
        beforeFrame(index);
    connection.send(frames->at(index).text);
}

// Sends the frames from `index` on, on the service's thread, each after its delay.
void playFrom(QPointer<ChatConnection> connection, Frames frames, qsizetype index,
              ChatServerThread::BeforeFrame beforeFrame, std::atomic<bool>& done) {
    // The QPointer turns null once the connection is destroyed, which ends the loop; done is still
    // set then.
    for (; connection && index < frames->size(); ++index) {
        if (frames->at(index).delayMs > 0) {
            // The connection is the timer's context, so the callback is dropped if the connection
            // goes first; the shared pointer keeps the frame list alive across the chain.
            QTimer::singleShot(frames->at(index).delayMs, Qt::PreciseTimer, connection, [=, &done] {
                sendFrame(*connection, frames, index, beforeFrame);
                playFrom(connection, frames, index + 1, beforeFrame, done);
            });
            // The rest waits for the timer; the continuation sets done.
            return;
        }
        sendFrame(*connection, frames, index, beforeFrame);
    }
    done.store(true);
}
} // namespace

ChatServerThread::ChatServerThread() {
    m_thread.start();
    // Moved to the thread so that lambdas invoked on it run there.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // Blocks until the socket exists and m_url is set, so the port check below reads the filled
    // value.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_socket = new FakeChatSocket;
            // What the service keeps of ended sockets is not the program's memory.
            m_socket->keepEnded(false);
            m_url = m_socket->url();
            QObject::connect(m_socket, &FakeChatSocket::connectionOpened, m_context,
                             [this](ChatConnection* connection) {
                                 QObject::connect(connection, &ChatConnection::clientFrameReceived,
                                                  m_context, [this, connection] {
                                                      // Only a connection's first client frame counts as a
                                                      // question.
                                                      if (connection->clientFrames().size() == 1)
                                                          m_questions.fetch_add(1);
                                                  });
                             });
        },
        Qt::BlockingQueuedConnection);
    if (m_url.port() <= 0)
        qFatal("The fake chat service is not listening");
}

ChatServerThread::~ChatServerThread() {
    // The socket and the context are deleted on their own thread before it is stopped.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_socket;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ChatServerThread::play(QList<Frame> frames, BeforeFrame beforeFrame) {
    // Cleared before the frames are queued, so a caller polling playDone() never sees the previous
    // play's flag.
    m_playDone.store(false);
    QMetaObject::invokeMethod(
        m_context, [this, frames = std::move(frames), beforeFrame = std::move(beforeFrame)] {
            const QList<ChatConnection*>& connections = m_socket->connections();
            if (connections.isEmpty())
                qFatal("No chat connection to play on");
            playFrom(connections.last(), std::make_shared<const QList<Frame>>(frames), 0,
                     beforeFrame, m_playDone);
        });
}
