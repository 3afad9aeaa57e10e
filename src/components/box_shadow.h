#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRectF>

class QPainter;

// One soft shadow under a rounded box: its colour, how far it is moved, how wide it blurs (the
// usual blur radius, a Gaussian of sigma = 0.57735 x blur + 0.5) and how far it grows first.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    // How far the shadow can reach outside its box on each side.
    QMargins reach() const;
};

// Paints box shadows. The blurred shape is computed once per size and kept as an 8-bit image
// whose pixels index a colour table: a new colour is a new table of 256 entries, and the
// painter applies it while it draws, so a shadow whose colour changes on every frame costs no
// copy of its pixels.
class BoxShadowPainter {
public:
    void paint(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow);

private:
    struct Key {
        int width;
        int height;
        int radius;
        int blur;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.width, key.height, key.radius, key.blur);
    }

    struct Mask {
        QImage image; // Format_Indexed8: each pixel's index is the shadow's coverage, 0 to 255
        QRgb color = 0;
        bool tinted = false;
    };

    Mask& maskFor(const Key& key);
    static void tint(Mask& mask, QRgb color);

    QHash<Key, Mask> m_masks;
};
