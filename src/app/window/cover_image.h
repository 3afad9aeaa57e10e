#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

// An image drawn to cover a whole area: scaled to fill it, centred, the overflow cut off. The
// scaled copy is kept until the area's size changes.
class CoverImage {
public:
    explicit CoverImage(const QString& path);

    void paint(QPainter& painter, const QRect& area);

private:
    QPixmap m_source;
    QPixmap m_scaled;
    QSize m_scaledFor;
};
