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

// Paints box shadows. The blurred shape is computed once per size and kept, so a shadow whose
// colour changes on every frame costs one tinted copy per frame.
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

    QHash<Key, QImage> m_masks;
    // The last few tinted shadows, so a shadow that keeps its colour is not tinted again on
    // every repaint.
    QList<Tinted> m_tinted;
};
