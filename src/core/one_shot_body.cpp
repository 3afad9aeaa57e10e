/*
 * Serves head, file and tail as one read-only stream, with m_read as the position across all
 * three. Seek and reset never move it back.
 */
#include "core/one_shot_body.h"

#include <algorithm>
#include <cstring>

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent)
    : OneShotBody(std::move(bytes), nullptr, QByteArray(), parent) {}

OneShotBody::OneShotBody(QByteArray head, std::unique_ptr<QIODevice> file, QByteArray tail,
                         QObject* parent)
    : QIODevice(parent)
    , m_head(std::move(head))
    , m_file(std::move(file))
    , m_tail(std::move(tail)) {
    m_size = m_head.size() + (m_file ? m_file->size() : 0) + m_tail.size();
    // Unbuffered keeps QIODevice from reading ahead, so the position it reports stays equal to
    // m_read, which seek compares against.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

OneShotBody::~OneShotBody() = default;

bool OneShotBody::seek(qint64 pos) {
    // Only where it stands: going back is sending again.
    return pos == m_read && QIODevice::seek(pos);
}

qint64 OneShotBody::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    // Copies what remains of a piece from the current offset, given where that piece starts in the
    // whole. For a 10-byte head, m_read 4 and maxSize 100, it copies 6 bytes.
    const auto copyFrom = [&](const QByteArray& piece, qint64 start) {
        const qint64 n = std::min<qint64>(maxSize - done, piece.size() - (m_read - start));
        if (n > 0) {
            std::memcpy(data + done, piece.constData() + (m_read - start), size_t(n));
            done += n;
            m_read += n;
        }
    };
    copyFrom(m_head, 0);
    const qint64 fileStart = m_head.size();
    const qint64 fileSize = m_file ? m_file->size() : 0;
    if (done < maxSize && m_file && m_read < fileStart + fileSize) {
        const qint64 n =
            m_file->read(data + done, std::min(maxSize - done, fileStart + fileSize - m_read));
        // If some bytes were already copied before the file error, those bytes are returned.
        if (n < 0)
            return done > 0 ? done : -1;
        done += n;
        m_read += n;
        // After a short file read, the call returns without reaching the tail.
        if (m_read < fileStart + fileSize)
            return done;
    }
    // The tail starts where the file ends, or right after the head when there is no file.
    if (done < maxSize && m_read >= fileStart + fileSize)
        copyFrom(m_tail, fileStart + fileSize);
    return done;
}
