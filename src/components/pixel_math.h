#pragma once

// Scales a premultiplied colour channel by an alpha of 0 to 255, rounding as Qt's raster
// engine does, so pixels computed here match what the painter would have drawn.
constexpr int byteMul(int value, int alpha) {
    const int x = value * alpha;
    return (x + (x >> 8) + 128) >> 8;
}
