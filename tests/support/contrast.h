#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// The contrast of text as it was drawn: measured on a picture of the widget, not taken from its
// palette, so that a style or a palette that does not reach a popup shows.
namespace contrast {

inline double relativeLuminance(QColor color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

inline double ratio(QColor a, QColor b) {
    const double x = relativeLuminance(a);
    const double y = relativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour that most pixels of the area have: what the text stands on.
inline QColor background(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// The contrast of the strongest pixel of the area against the area's background: for an area
// holding one line of text, that is the text's own colour, at the full strength its strokes
// reach. 1 for an area with nothing drawn on its background.
inline double textContrast(const QImage& image, const QRect& area) {
    const QColor back = background(image, area);
    double strongest = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, ratio(back, QColor::fromRgb(image.pixel(x, y))));
    return strongest;
}

} // namespace contrast
