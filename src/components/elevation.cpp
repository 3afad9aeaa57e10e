/*
 * Turns an elevation into stacked box shadows from a fixed table of layers for each elevation,
 * each layer tinted with the theme's shadow colour at its own alpha. The shadows are then folded
 * into the widest margin they need on each side.
 */
#include "components/elevation.h"

#include "theme/dark_theme.h"

#include <algorithm>

namespace {

struct Layer {
    qreal dy;
    qreal blur;
    qreal spread;
    int alpha;
};

QList<BoxShadow> build(std::initializer_list<Layer> layers) {
    const QColor themed = darkTheme().colors.shadow;
    QList<BoxShadow> out;
    for (const Layer& layer : layers) {
        QColor color = themed.isValid() ? themed : QColor(Qt::black);
        color.setAlpha(layer.alpha);
        out.append({color, QPointF(0, layer.dy), layer.blur, layer.spread});
    }
    return out;
}

} // namespace

QList<BoxShadow> elevationShadows(int elevation) {
    switch (elevation) {
    case 1:
        // Each layer reads {dy, blur, spread, alpha}.
        return build({{2, 1, -1, 0x33}, {1, 1, 0, 0x24}, {1, 3, 0, 0x1F}});
    case 8:
        return build({{5, 5, -3, 0x33}, {8, 10, 1, 0x24}, {3, 14, 2, 0x1F}});
    // Any other elevation asserts in debug builds and gives no shadows.
    default:
        Q_ASSERT_X(false, "elevationShadows", "no shadows for this elevation");
        return {};
    }
}

QMargins elevationReach(int elevation) {
    // Starts at zero margins, so an elevation without shadows reaches nowhere; each side keeps the
    // largest reach of any layer.
    QMargins reach;
    for (const BoxShadow& shadow : elevationShadows(elevation)) {
        const QMargins m = shadow.reach();
        reach = QMargins(std::max(reach.left(), m.left()), std::max(reach.top(), m.top()),
                         std::max(reach.right(), m.right()), std::max(reach.bottom(), m.bottom()));
    }
    return reach;
}
