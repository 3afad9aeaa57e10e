#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <memory>

// The body of a request that changes data, which the network layer can send only once.
//
// Qt's HTTP layer sends a request again by itself when its connection closes before the answer
// (a kept-alive connection that the server dropped, a reset), and offers no setting to turn
// that off. It does so only after rewinding the body, so a body that cannot be rewound makes
// it fail the request as a connection error instead (ContentReSendError): an invitation, a
// test send or a grant never runs twice. A request without a body gets an empty one for that.
//
// The body is its pieces one after the other: bytes, or a file read as it goes.
class OneShotBody : public QIODevice {
    Q_OBJECT

public:
    explicit OneShotBody(QByteArray bytes, QObject* parent = nullptr);
    // head, then the file's bytes, then tail. The file must be open for reading; the body owns it.
    OneShotBody(QByteArray head, std::unique_ptr<QIODevice> file, QByteArray tail,
                QObject* parent = nullptr);
    ~OneShotBody() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // Refused: this is what keeps the network layer from sending the body twice.
    bool reset() override { return false; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    std::unique_ptr<QIODevice> m_file;
    QByteArray m_tail;
    qint64 m_size = 0;
    qint64 m_read = 0;
};
