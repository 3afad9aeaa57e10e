#pragma once

#include <QColor>

#include <cmath>

// The blend of `from` toward `to` by t (0 gives `from`, 1 gives `to`), channel by channel,
// alpha included.
inline QColor blendColours(const QColor& from, const QColor& to, qreal t) {
    const auto between = [t](int a, int b) {
        return int(std::lround(a + (b - a) * t));
    };
    return QColor(between(from.red(), to.red()), between(from.green(), to.green()),
                  between(from.blue(), to.blue()), between(from.alpha(), to.alpha()));
}
