#include "components/box_shadow.h"

#include "components/pixel_math.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

qreal sigmaOf(qreal blur) {
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

int paddingOf(qreal blur) {
    return int(std::ceil(3 * sigmaOf(blur)));
}

// One pass of a running-sum box blur over the alpha channel along each row.
void blurRows(std::vector<float>& alpha, int width, int height, int radius) {
    std::vector<float> source(static_cast<size_t>(width));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        float* line = alpha.data() + size_t(y) * width;
        std::copy(line, line + width, source.begin());
        float sum = 0;
        for (int i = 0; i <= radius && i < width; ++i)
            sum += source[size_t(i)];
        for (int i = 0; i < width; ++i) {
            line[i] = sum * scale;
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= source[size_t(leaving)];
            if (entering < width)
                sum += source[size_t(entering)];
        }
    }
}

// The same along each column, all columns at once, row by row: memory is read in order (a
// column at a time strides through it and costs several times as much on large shadows).
void blurColumns(std::vector<float>& alpha, int width, int height, int radius) {
    const std::vector<float> source = alpha;
    std::vector<float> sum(static_cast<size_t>(width), 0.0f);
    const auto row = [&](int y) {
        return source.data() + size_t(y) * width;
    };
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y <= radius && y < height; ++y) {
        const float* in = row(y);
        for (int x = 0; x < width; ++x)
            sum[size_t(x)] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        float* out = alpha.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = sum[size_t(x)] * scale;
        const int leaving = y - radius;
        const int entering = y + radius + 1;
        if (leaving >= 0) {
            const float* in = row(leaving);
            for (int x = 0; x < width; ++x)
                sum[size_t(x)] -= in[x];
        }
        if (entering < height) {
            const float* in = row(entering);
            for (int x = 0; x < width; ++x)
                sum[size_t(x)] += in[x];
        }
    }
}

// Three box blurs come close to a Gaussian of the given sigma. The coverage comes back as an
// 8-bit image of the same size, its pixels the alpha.
QImage blurredCoverage(const QImage& image, qreal sigma) {
    const int width = image.width();
    const int height = image.height();
    std::vector<float> alpha(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = float(qAlpha(line[x]));
    }
    if (sigma > 0) {
        const int radius =
            std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
        for (int pass = 0; pass < 3; ++pass) {
            blurRows(alpha, width, height, radius);
            blurColumns(alpha, width, height, radius);
        }
    }
    QImage coverage(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* line = coverage.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = uchar(std::clamp(int(std::lround(alpha[size_t(y) * width + x])), 0, 255));
    }
    return coverage;
}

} // namespace

QMargins BoxShadow::reach() const {
    const qreal around = std::max<qreal>(0, spread) + paddingOf(blur);
    const auto side = [around](qreal shift) {
        return std::max(0, int(std::ceil(around + shift)));
    };
    return QMargins(side(-offset.x()), side(-offset.y()), side(offset.x()), side(offset.y()));
}

namespace {

// The blurred coverage of a rounded box of the given size.
QImage blurredBox(int width, int height, int radius, qreal blur) {
    const int padding = paddingOf(blur);
    QImage shape(width + 2 * padding, height + 2 * padding, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(padding, padding, width, height), radius, radius);
    }
    return blurredCoverage(shape, sigmaOf(blur));
}

// `small` widened to `width` (or heightened to `height`) by repeating its middle column (row).
QImage stretchMiddle(const QImage& small, int width, int height) {
    QImage out(width, height, QImage::Format_Grayscale8);
    const int middleX = small.width() / 2;
    const int middleY = small.height() / 2;
    const int extraX = width - small.width();
    const int extraY = height - small.height();
    for (int y = 0; y < height; ++y) {
        const int fromY = y <= middleY ? y : y < middleY + extraY ? middleY : y - extraY;
        const uchar* from = small.constScanLine(fromY);
        uchar* to = out.scanLine(y);
        std::copy(from, from + middleX, to);
        std::fill(to + middleX, to + middleX + extraX + 1, from[middleX]);
        std::copy(from + middleX + 1, from + small.width(), to + middleX + extraX + 1);
    }
    return out;
}

} // namespace

const QImage& BoxShadowPainter::maskFor(const Key& key) {
    auto it = m_masks.find(key);
    if (it != m_masks.end())
        return *it;
    if (m_masks.size() > 8)
        m_masks.clear(); // sizes come and go while a window is resized
    // Away from the corners the blurred box does not change along its sides: a box just wide
    // and high enough to hold both corners and the blur's reach is blurred, and its middle
    // column and row stand for all the others. A large card's shadow costs a small one's.
    const int padding = paddingOf(key.blur);
    const int core = 2 * (key.radius + 2 * padding) + 1;
    const int width = std::min(key.width, core);
    const int height = std::min(key.height, core);
    QImage mask = blurredBox(width, height, key.radius, key.blur);
    if (width != key.width || height != key.height)
        mask = stretchMiddle(mask, key.width + 2 * padding, key.height + 2 * padding);
    return *m_masks.insert(key, std::move(mask));
}

void BoxShadowPainter::paint(QPainter& painter, const QRectF& box, qreal radius,
                             const BoxShadow& shadow) {
    const QRectF shape = box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread)
                             .translated(shadow.offset);
    if (shape.isEmpty() || shadow.color.alpha() == 0)
        return;
    const Key key{int(std::lround(shape.width())), int(std::lround(shape.height())),
                  int(std::lround(std::max<qreal>(0, radius + shadow.spread))),
                  int(std::lround(shadow.blur))};
    const int padding = paddingOf(key.blur);
    painter.drawImage(QPointF(shape.left() - padding, shape.top() - padding),
                      tintedFor(key, shadow.color));
}

const QImage& BoxShadowPainter::tintedFor(const Key& key, const QColor& color) {
    const QRgb rgba = color.rgba();
    for (qsizetype i = 0; i < m_tinted.size(); ++i) {
        if (m_tinted[i].key == key && m_tinted[i].color == rgba) {
            m_tinted.move(i, m_tinted.size() - 1);
            return m_tinted.last().image;
        }
    }
    const QImage& mask = maskFor(key);
    // Coverage a gives the colour at a / 255: one table look-up per pixel, where filling and
    // masking with the painter took two passes over the image.
    const QRgb premultiplied = qPremultiply(rgba);
    std::array<QRgb, 256> tints;
    for (int a = 0; a < 256; ++a)
        tints[size_t(a)] =
            qRgba(byteMul(qRed(premultiplied), a), byteMul(qGreen(premultiplied), a),
                  byteMul(qBlue(premultiplied), a), byteMul(qAlpha(premultiplied), a));
    // The oldest tint's pixels are reused: a fresh image of this size costs more in the
    // system's page faults than the tinting itself.
    QImage tinted;
    if (m_tinted.size() >= 4)
        tinted = m_tinted.takeFirst().image;
    if (tinted.size() != mask.size())
        tinted = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = mask.width();
    const int height = mask.height();
    for (int y = 0; y < height; ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = tints[from[x]];
    }
    m_tinted.append({key, rgba, std::move(tinted)});
    return m_tinted.last().image;
}
