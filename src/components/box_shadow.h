#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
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

// The blurred coverage of a rounded box of the given size, computed whole: one byte per pixel,
// the box as far in from each edge as the blur reaches.
QImage blurredBoxCoverage(int width, int height, int radius, qreal blur);

// Paints box shadows. Away from its corners a blurred box does not change along its sides, so
// only a box just large enough to hold its corners is blurred (once per size, kept as one byte
// of coverage per pixel), and its middle row and column stand for all the others. A colour is
// applied to that small box by one table look-up per pixel, and the painter widens it as it
// draws (its middle row and column stretched), so a shadow whose colour changes on every frame
// tints only the small box; the last few colours are kept, so a shadow that keeps its colour is
// not tinted again on every repaint. (Drawing the coverage through a colour table costs more
// per frame than tinting: the painter has no fast path for 8-bit images.)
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

    const QImage& maskFor(const Key& key);
    const QImage& tintedFor(const Key& key, const QColor& color);

    struct Tinted {
        Key key;
        QRgb color;
        QImage image;
    };

    QHash<Key, QImage> m_masks; // by the blurred box's size; Format_Grayscale8 coverage
    QList<Tinted> m_tinted;     // least recently used first
};
