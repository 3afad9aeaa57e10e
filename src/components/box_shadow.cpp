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

// One pass of a running-sum box blur over the alpha channel along each row. The row is read
// with `radius` zeros on either side, so the running sum needs no test at the ends.
void blurRows(std::vector<float>& alpha, int width, int height, int radius) {
    std::vector<float> source(static_cast<size_t>(width + 2 * radius + 1), 0.0f);
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        float* line = alpha.data() + size_t(y) * width;
        float* padded = source.data() + radius; // padded[i] is line[i]
        std::copy(line, line + width, padded);
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += padded[i];
        for (int i = 0; i < width; ++i) {
            line[i] = sum * scale;
            sum += padded[i + radius + 1] - padded[i - radius];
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
        const float* from = alpha.data() + size_t(y) * width;
        // Blurred coverage is never negative: adding a half and truncating rounds it.
        for (int x = 0; x < width; ++x)
            line[x] = uchar(std::min(int(from[x] + 0.5f), 255));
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

QImage blurredBoxCoverage(int width, int height, int radius, qreal blur) {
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

namespace {

// `small` drawn over `target` widened (or heightened) by repeating its middle column (row): the
// corners as they are, the middle column and row stretched, the middle pixel filled.
void drawStretched(QPainter& painter, const QImage& small, const QRectF& target) {
    if (target.size() == QSizeF(small.size())) {
        painter.drawImage(target.topLeft(), small);
        return;
    }
    // Along each axis: the part before the middle, the middle line stretched, the part after.
    struct Span {
        int from, to;        // in `small`
        qreal start, length; // in the target
    };
    const auto spans = [](int size, qreal origin, qreal targetSize) {
        const int middle = size / 2;
        const qreal stretched = targetSize - size + 1;
        return std::array<Span, 3>{
            {{0, middle, origin, qreal(middle)},
             {middle, middle + 1, origin + middle, stretched},
             {middle + 1, size, origin + middle + stretched, qreal(size - middle - 1)}}};
    };
    const auto columns = spans(small.width(), target.left(), target.width());
    const auto rows = spans(small.height(), target.top(), target.height());
    // A step of an animation draws part by part: pieces outside the part are not asked for.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    // Stretched with antialiasing, an image goes the painter's slow way; its parts meet on
    // whole pixels, so nothing is lost without it.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            const QRectF to(column.start, row.start, column.length, row.length);
            if (to.isEmpty() || (!clip.isNull() && !clip.intersects(to)))
                continue;
            if (&row == &rows[1] && &column == &columns[1]) {
                // One pixel over the whole middle: a fill.
                const QRgb pixel =
                    reinterpret_cast<const QRgb*>(small.constScanLine(row.from))[column.from];
                painter.fillRect(to, QColor::fromRgba(qUnpremultiply(pixel)));
                continue;
            }
            painter.drawImage(
                to, small,
                QRectF(column.from, row.from, column.to - column.from, row.to - row.from));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace

const QImage& BoxShadowPainter::maskFor(const Key& key) {
    // A column of the blurred box takes in the shape as far as the blur reaches on each side;
    // once that span is clear of the corners' curves, the column is the same as its neighbours.
    // The middle column of a box `radius + padding` wider on each side is such a column, so
    // boxes larger than that share one mask: a window being resized blurs nothing new.
    const int core = 2 * (key.radius + paddingOf(key.blur)) + 1;
    const Key small{std::min(key.width, core), std::min(key.height, core), key.radius, key.blur};
    auto it = m_masks.find(small);
    if (it != m_masks.end())
        return *it;
    if (m_masks.size() > 8)
        m_masks.clear(); // small boxes' sizes come and go while a window is resized
    return *m_masks.insert(small,
                           blurredBoxCoverage(small.width, small.height, key.radius, key.blur));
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
    drawStretched(painter, tintedFor(key, shadow.color),
                  QRectF(shape.left() - padding, shape.top() - padding, key.width + 2 * padding,
                         key.height + 2 * padding));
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
    // Coverage a gives the colour at a / 255: one table look-up per pixel of the small box,
    // where filling and masking with the painter took two passes over the whole image.
    const QRgb premultiplied = qPremultiply(rgba);
    std::array<QRgb, 256> tints;
    for (int a = 0; a < 256; ++a)
        tints[size_t(a)] =
            qRgba(byteMul(qRed(premultiplied), a), byteMul(qGreen(premultiplied), a),
                  byteMul(qBlue(premultiplied), a), byteMul(qAlpha(premultiplied), a));
    // The oldest entry's pixels are reused rather than freed and allocated (and faulted in)
    // anew.
    QImage small;
    if (m_tinted.size() >= 4) {
        small = std::move(m_tinted.first().image);
        m_tinted.removeFirst();
    }
    if (small.size() != mask.size() || small.format() != QImage::Format_ARGB32_Premultiplied ||
        !small.isDetached())
        small = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = mask.width();
    const int height = mask.height();
    const uchar* from = mask.constBits();
    uchar* to = small.bits();
    for (int y = 0; y < height; ++y) {
        const uchar* coverage = from + qsizetype(y) * mask.bytesPerLine();
        auto* line = reinterpret_cast<QRgb*>(to + qsizetype(y) * small.bytesPerLine());
        for (int x = 0; x < width; ++x)
            line[x] = tints[coverage[x]];
    }
    m_tinted.append({key, rgba, std::move(small)});
    return m_tinted.last().image;
}
