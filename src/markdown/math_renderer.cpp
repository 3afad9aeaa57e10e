/*
 * Keeps a program-wide cache of typeset formulas in front of a background MathTypesetter. lookup
 * and image build a key from kind, font, colour and TeX. An image-cache hit answers at once, while
 * an unknown key is queued only once, carrying any SVG already cached for that TeX so that only
 * drawing is redone. Results arrive through receive on the worker's thread and are batched under
 * m_doneMutex. drain then moves them into both caches on the object's own thread and emits
 * formulasReady. A cached empty entry marks a failure, so that formula is not queued again until
 * the cache evicts it.
 */
#include "markdown/math_renderer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr qsizetype kSvgCacheBytes = 6 * 1024 * 1024;
constexpr qsizetype kImageCacheBytes = 24 * 1024 * 1024;

qreal renderScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Images are drawn at least at twice their logical size, and denser on a denser primary
    // screen: a ratio of 3 gives 3, and a ratio of 1.25 gives 2.
    return std::max<qreal>(2.0, screen ? screen->devicePixelRatio() : 1.0);
}

QString svgKey(const QString& tex, bool display) {
    // An SVG depends on neither font nor colour, so one entry serves every size and colour of the
    // same TeX and kind.
    return (display ? u'D' : u'I') + tex;
}

} // namespace

MathRenderer& MathRenderer::instance() {
    static MathRenderer renderer;
    // The post routine is registered once, by the initialiser of a function-local static, on the
    // first call.
    static const bool stopsWithTheApplication = [] {
        // The typesetter's thread and engine end with the application, not after it.
        qAddPostRoutine([] { renderer.shutDown(); });
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return renderer;
}

MathRenderer::MathRenderer(QObject* parent)
    : QObject(parent)
    , m_svgs(kSvgCacheBytes,
             [](const std::optional<QString>& svg) {
                 // Text is counted at two bytes per UTF-16 unit; a failure entry costs nothing
                 // against the limit.
                 return svg ? svg->size() * qsizetype(sizeof(QChar)) : 0;
             })
    , m_images(kImageCacheBytes,
               [](const std::optional<MathTypesetter::Image>& image) {
                   return image ? image->image.sizeInBytes() : 0;
               })
    , m_typesetter(std::make_unique<MathTypesetter>(
          [this](MathTypesetter::Result result) { receive(std::move(result)); })) {}

MathRenderer::~MathRenderer() {
    shutDown();
}

void MathRenderer::shutDown() {
    m_typesetter.reset();
}

void MathRenderer::startInBackground() {
    if (!m_typesetter)
        return;
    m_started = true;
    m_typesetter->start();
}

QString MathRenderer::key(const QString& tex, bool display, const QFont& font,
                          const QColor& color) {
    return (display ? QStringLiteral("D|") : QStringLiteral("I|")) + font.key() + u'|' +
           color.name(QColor::HexArgb) + u'|' + tex;
}

MathRenderer::Lookup MathRenderer::lookup(const QString& tex, bool display, const QFont& font,
                                          const QColor& color) {
    // Over-long TeX, and a renderer whose typesetter has been shut down, get the default Lookup,
    // whose status is failed.
    if (tex.size() > kMaxTexLength || !m_typesetter)
        return {};
    Lookup found{Status::pending, key(tex, display, font, color), {}};
    if (const auto* image = m_images.find(found.key)) {
        // An entry without an image means this key failed, and it stays failed until it is
        // evicted.
        if (!*image)
            return {};
        found.status = Status::ready;
        found.size = (*image)->size;
        return found;
    }
    // A key already queued is not queued again; the caller waits for formulasReady.
    if (m_queued.contains(found.key))
        return found;
    MathTypesetter::Job job;
    if (const auto* svg = m_svgs.find(svgKey(tex, display))) {
        if (!*svg)
            return {}; // rejected TeX, whatever the size
        job.svg = **svg;
    }
    job.key = found.key;
    job.tex = tex;
    job.display = display;
    job.ex = QFontMetricsF(font).xHeight();
    // Sizing uses the fractional x-height, while the alignment offset uses the integer one.
    job.halfX = QFontMetrics(font).xHeight() / 2.0;
    job.color = color;
    job.scale = renderScale();
    job.maxSize = QSizeF(kMaxWidth, kMaxHeight);
    job.maxArea = kMaxArea;
    m_queued.insert(found.key);
    m_started = true;
    m_typesetter->enqueue(std::move(job));
    return found;
}

QImage MathRenderer::image(const QString& tex, bool display, const QFont& font,
                           const QColor& color) {
    if (const auto* image = m_images.find(key(tex, display, font, color)))
        return *image ? (*image)->image : QImage();
    lookup(tex, display, font, color);
    return {};
}

void MathRenderer::setTimeBudget(std::chrono::milliseconds budget) {
    if (m_typesetter)
        m_typesetter->setTimeBudget(budget);
}

void MathRenderer::setCacheLimits(qsizetype svgBytes, qsizetype imageBytes) {
    m_svgs.setLimit(svgBytes);
    m_images.setLimit(imageBytes);
}

void MathRenderer::receive(MathTypesetter::Result result) {
    bool first = false;
    {
        std::lock_guard lock(m_doneMutex);
        // Only the result that finds the list empty schedules a drain; results arriving later join
        // the same batch before it runs.
        first = m_done.isEmpty();
        m_done.append(std::move(result));
    }
    // One hand-over for whatever is done by the time the interface thread gets to it.
    if (first)
        QMetaObject::invokeMethod(this, &MathRenderer::drain, Qt::QueuedConnection);
}

void MathRenderer::drain() {
    QList<MathTypesetter::Result> done;
    {
        std::lock_guard lock(m_doneMutex);
        done.swap(m_done);
    }
    QStringList keys;
    keys.reserve(done.size());
    for (MathTypesetter::Result& result : done) {
        // Every result leaves the queued set, whether it was drawn or failed.
        m_queued.remove(result.key);
        // Only an SVG typeset by this job is stored, and a failed typesetting is stored as empty;
        // an SVG that came with the job is already cached.
        if (result.typeset)
            m_svgs.insert(svgKey(result.tex, result.display), result.svg);
        // An image that would crowd the others out of the cache is shown as its source.
        if (result.image && result.image->image.sizeInBytes() > m_images.limit() / 4)
            result.image.reset();
        m_images.insert(result.key, std::move(result.image));
        keys.append(result.key);
    }
    if (!keys.isEmpty())
        emit formulasReady(keys);
}
