#include "components/glow_compositor.h"

#include "components/pixel_math.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The window's image while it is being drawn, when it is one this can draw into.
QImage* windowImage(QBackingStore* store) {
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

bool drawable(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Whether the widget is drawn through an effect's own image rather than straight into the
// window's.
bool throughEffect(const QWidget& widget) {
    for (const QWidget* current = &widget; current; current = current->parentWidget()) {
        if (current->graphicsEffect())
            return true;
        if (current->isWindow())
            break;
    }
    return false;
}

// Draws again, by their own painting, whatever the window draws after the widget within the
// region: its children, then what lies above it and above each of its parents, lowest first.
// (A dialog's barrier over the widget, or the frame of another glow.)
void drawAbove(QPainter& painter, QWidget& widget, const QRegion& region) {
    QWidget* window = widget.window();
    const auto drawOver = [&](QObject* object, const QRegion& inParent) {
        auto* above = qobject_cast<QWidget*>(object);
        if (!above || above->isWindow() || !above->isVisible())
            return;
        const QRegion inAbove = (inParent & above->geometry()).translated(-above->pos());
        // Rendering puts the region's top left at the offset given.
        if (!inAbove.isEmpty())
            above->render(&painter, above->mapTo(window, inAbove.boundingRect().topLeft()), inAbove,
                          QWidget::DrawChildren);
    };
    for (QObject* child : widget.children())
        drawOver(child, region);
    QRegion area = region;
    QWidget* current = &widget;
    while (!current->isWindow()) {
        QWidget* parent = current->parentWidget();
        area.translate(current->pos());
        const QObjectList siblings = parent->children();
        for (qsizetype i = siblings.indexOf(current) + 1; i < siblings.size(); ++i)
            drawOver(siblings.at(i), area);
        current = parent;
    }
}

// Each channel of a premultiplied pixel times a / 255, rounded as the raster engine rounds.
inline unsigned pixelMul(unsigned pixel, unsigned a) {
    unsigned redBlue = (pixel & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    unsigned alphaGreen = ((pixel >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// Channel by channel, none above 255 (the sum's roundings may reach 256).
inline unsigned pixelAdd(unsigned a, unsigned b) {
    unsigned redBlue = (a & 0xff00ff) + (b & 0xff00ff);
    unsigned alphaGreen = ((a >> 8) & 0xff00ff) + ((b >> 8) & 0xff00ff);
    redBlue |= ((redBlue >> 8) & 0x10001) * 0xff;
    alphaGreen |= ((alphaGreen >> 8) & 0x10001) * 0xff;
    return (redBlue & 0xff00ff) | ((alphaGreen & 0xff00ff) << 8);
}

// One row of a step: each pixel's still part plus the glow's colour at the pixel's weight
// (`shades` holds it for every weight).
void addGlow(unsigned* out, const unsigned* still, const uchar* weight, int count,
             const std::array<unsigned, 256>& shades, unsigned opaque) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, their channels widened to 16 bits: the colour times the weight,
    // divided by 255 as the painter divides, then added without passing 255. The same sums as
    // below, so either way gives the same pixels.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(shades[255])), zero);
    const __m128i alpha = _mm_set1_epi32(int(opaque));
    for (; x + 4 <= count; x += 4) {
        int weights = 0;
        std::memcpy(&weights, weight + x, 4);
        __m128i each = _mm_cvtsi32_si128(weights);
        each = _mm_unpacklo_epi8(each, each);
        each = _mm_unpacklo_epi16(each, each); // each pixel's weight in its four channels
        __m128i low = _mm_mullo_epi16(colour, _mm_unpacklo_epi8(each, zero));
        __m128i high = _mm_mullo_epi16(colour, _mm_unpackhi_epi8(each, zero));
        low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
        const __m128i sum =
            _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(still + x)),
                          _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(sum, alpha));
    }
#endif
    for (; x < count; ++x)
        out[x] = pixelAdd(still[x], shades[weight[x]]) | opaque;
}

// The still part of a pixel: what the glow lets through of what lies beneath, with the still
// layer over it (both drawn over as the painter does).
inline unsigned stillPart(unsigned beneath, unsigned still, unsigned glowAlpha) {
    return still + pixelMul(pixelMul(beneath, 255 - glowAlpha), 255 - (still >> 24));
}

// The scale of the painter's device to the widget, when it is a whole number (so that each
// logical pixel is a block of device pixels), and where the widget's top left lies in it.
bool wholeScale(const QPainter& painter, int& scale, QPoint& origin) {
    const QTransform toDevice = painter.deviceTransform();
    scale = int(std::lround(toDevice.m11()));
    origin = QPoint(int(std::lround(toDevice.dx())), int(std::lround(toDevice.dy())));
    return toDevice.type() <= QTransform::TxScale && scale >= 1 && toDevice.m11() == scale &&
           toDevice.m22() == scale && QPointF(origin) == QPointF(toDevice.dx(), toDevice.dy());
}

// Each rectangle of `region` (widget pixels) in device pixels, as far as it lies `inside` (device
// pixels of the widget).
template <typename Each>
void forEachDeviceRect(const QRegion& region, int scale, const QRect& inside, Each each) {
    for (const QRect& rect : region) {
        const QRect device = QRect(rect.topLeft() * scale, rect.size() * scale) & inside;
        if (!device.isEmpty())
            each(device);
    }
}

} // namespace

void GlowCompositor::setLayers(const QImage& glow, const QImage& still) {
    m_still = still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_glowAlpha = glow.convertToFormat(QImage::Format_Alpha8);
    m_glowWeight = QImage(m_glowAlpha.size(), QImage::Format_Alpha8);
    for (int y = 0; y < m_glowWeight.height(); ++y) {
        const uchar* glowAlpha = m_glowAlpha.constScanLine(y);
        const auto* stillLine = reinterpret_cast<const QRgb*>(m_still.constScanLine(y));
        uchar* weight = m_glowWeight.scanLine(y);
        for (int x = 0; x < m_glowWeight.width(); ++x)
            weight[x] = uchar(byteMul(glowAlpha[x], 255 - qAlpha(stillLine[x])));
    }
    m_kept = QImage();
    m_keptRegion = QRegion();
}

void GlowCompositor::releaseLayers() {
    m_still = QImage();
    m_glowAlpha = QImage();
    m_glowWeight = QImage();
    m_kept = QImage();
    m_keptRegion = QRegion();
}

bool GlowCompositor::hasLayersFor(const QSize& deviceSize) const {
    return !m_still.isNull() && m_still.size() == deviceSize;
}

void GlowCompositor::setGlowColour(const QColor& colour) {
    const unsigned opaque = 0xff000000u | colour.rgb();
    for (unsigned weight = 0; weight < 256; ++weight)
        m_glowShades[weight] = pixelMul(opaque, weight);
}

bool GlowCompositor::paint(QPainter& painter, const QRegion& region) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    int scale = 1;
    QPoint origin;
    if (!device || device->devType() != QInternal::Image || !wholeScale(painter, scale, origin))
        return false;
    auto& image = *static_cast<QImage*>(device);
    const QSize size = m_widget.size() * scale;
    if (!drawable(image) || !hasLayersFor(size))
        return false;
    // What lies beneath is kept only from the window's own image (a grab into a picture
    // teaches nothing about it); drawn through an effect, it goes unseen meanwhile.
    const bool effect = throughEffect(m_widget);
    const bool keeping = !effect && &image == windowImage(m_widget.window()->backingStore());
    if (effect)
        m_keptRegion = QRegion();
    if (keeping && (origin != m_origin || scale != m_scale || m_kept.size() != size ||
                    m_kept.format() != image.format())) {
        // Moved, resized or drawn anew: nothing kept holds.
        m_origin = origin;
        m_scale = scale;
        m_kept = QImage(size, image.format());
        m_keptRegion = QRegion();
    }
    const unsigned opaque = image.format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    const QRegion area = region & m_widget.rect();
    QVarLengthArray<unsigned, 1024> parts;
    forEachDeviceRect(
        area, scale, image.rect().translated(-origin) & QRect(QPoint(), size),
        [&](const QRect& rect) {
            parts.resize(rect.width());
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                auto* out = reinterpret_cast<unsigned*>(image.scanLine(origin.y() + y)) +
                            origin.x() + rect.left();
                const auto* still =
                    reinterpret_cast<const unsigned*>(m_still.constScanLine(y)) + rect.left();
                const uchar* glow = m_glowAlpha.constScanLine(y) + rect.left();
                unsigned* part = keeping
                                     ? reinterpret_cast<unsigned*>(m_kept.scanLine(y)) + rect.left()
                                     : parts.data();
                for (int x = 0; x < rect.width(); ++x)
                    part[x] = stillPart(out[x], still[x], glow[x]);
                addGlow(out, part, m_glowWeight.constScanLine(y) + rect.left(), rect.width(),
                        m_glowShades, opaque);
            }
        });
    if (keeping)
        m_keptRegion += area;
    return true;
}

bool GlowCompositor::canDrawStep(const QRegion& region) const {
    const QWidget* window = m_widget.window();
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    return m_widget.isVisible() && handle && handle->isExposed() && store &&
           store->size() == window->size() && !m_kept.isNull() &&
           (region - m_keptRegion).isEmpty() &&
           m_widget.mapTo(window, QPoint()) * m_scale == m_origin &&
           (region - m_widget.visibleRegion()).isEmpty() && !throughEffect(m_widget);
}

void GlowCompositor::drawStep(const QRegion& region, const PaintPart& paintOver) {
    if (!canDrawStep(region)) {
        m_widget.update(region);
        return;
    }
    QWidget* window = m_widget.window();
    QBackingStore* store = window->backingStore();
    const QPoint offset = m_origin / m_scale;
    const QRegion inWindow = region.translated(offset);
    store->beginPaint(inWindow);
    QImage* image = windowImage(store);
    if (!image || image->format() != m_kept.format()) {
        store->endPaint();
        m_widget.update(region);
        return;
    }
    const unsigned opaque = image->format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    forEachDeviceRect(
        region, m_scale, image->rect().translated(-m_origin) & QRect(QPoint(), m_kept.size()),
        [&](const QRect& rect) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                auto* out =
                    reinterpret_cast<unsigned*>(image->scanLine(m_origin.y() + y)) + m_origin.x();
                const auto* kept = reinterpret_cast<const unsigned*>(m_kept.constScanLine(y));
                addGlow(out + rect.left(), kept + rect.left(),
                        m_glowWeight.constScanLine(y) + rect.left(), rect.width(), m_glowShades,
                        opaque);
            }
        });
    {
        QPainter painter(image);
        painter.translate(offset);
        // Only images are drawn over the step, which the painter copies without help from its
        // threads: no need to cut the region into bands.
        for (const QRect& part : region) {
            painter.setClipRect(part);
            paintOver(painter, part);
        }
        painter.resetTransform();
        painter.setClipping(false);
        drawAbove(painter, m_widget, region);
    }
    store->endPaint();
    store->flush(inWindow, window->windowHandle());
}
