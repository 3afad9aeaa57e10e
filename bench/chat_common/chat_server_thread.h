#pragma once

#include <QByteArray>
#include <QList>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>

class FakeChatSocket;
class QObject;

// The fake chat service on a thread of its own, so that the UI thread's clocks hold only the
// program's own work. The benchmark plays frames on the newest connection.
class ChatServerThread {
public:
    struct Frame {
        QByteArray text;
        int delayMs = 0; // after the frame before (or after play() for the first)
    };
    // Called on the service's thread just before frame `index` goes out.
    using BeforeFrame = std::function<void(qsizetype index)>;

    ChatServerThread();
    ~ChatServerThread();
    ChatServerThread(const ChatServerThread&) = delete;
    ChatServerThread& operator=(const ChatServerThread&) = delete;

    QUrl url() const { return m_url; }
    // Connections whose first client frame (the question) has arrived.
    int questionsReceived() const { return m_questions.load(); }
    // Plays the frames on the newest connection; returns at once.
    void play(QList<Frame> frames, BeforeFrame beforeFrame = {});
    // Set once every frame of the last play() has been sent.
    bool playDone() const { return m_playDone.load(); }

private:
    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread, as does everything made there
    FakeChatSocket* m_socket = nullptr;
    QUrl m_url;
    std::atomic<int> m_questions{0};
    std::atomic<bool> m_playDone{true};
};
