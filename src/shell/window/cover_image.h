#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

// An image drawn to cover a whole area: scaled to fill it, centred, the overflow cut off. The
// image is read only when it is first drawn, and kept at the size it is drawn at (shared by
// every cover of the same image and size) until the area's size changes; a screen that is
// never drawn reads nothing. Once no cover draws an image at a size, it is kept no longer.
class CoverImage {
public:
    explicit CoverImage(QString path);
    ~CoverImage();
    CoverImage(const CoverImage&) = delete;
    CoverImage& operator=(const CoverImage&) = delete;

    void paint(QPainter& painter, const QRect& area);

private:
    QString m_path;
    QPixmap m_scaled;
    QSize m_scaledFor;
    QString m_key; // of the scaled image in the pixmap cache, while this cover draws it
};
