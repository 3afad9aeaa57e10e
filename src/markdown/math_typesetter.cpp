/*
 * Runs MathJax in a QJSEngine on one worker thread, with a watchdog thread that enforces the
 * per-formula time budget. enqueue starts both threads on first use and appends to m_queue. run
 * takes the jobs one at a time, typesets those that have no SVG, draws each SVG into a padded
 * image and hands the Result to deliver. typeset publishes a deadline under m_mutex and wakes the
 * watchdog, which interrupts the engine if that same deadline passes. The destructor sets
 * m_stopping, interrupts any script under way and joins both threads. m_mutex guards the queue,
 * the flags, the deadline and the engine pointer whenever another thread reads them.
 */
#include "markdown/math_typesetter.h"

#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace {

// The filter in place before ours is kept here, so other categories are passed on and startEngine
// can put it back afterwards.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The engine's compiler warns about patterns that are normal in bundled scripts; they say
// nothing about our program.
void quietScriptCompiler(QLoggingCategory* category) {
    // Warnings, info and debug messages of this one category are switched off; every other
    // category goes to the earlier filter, if there is one.
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
        return;
    }
    if (g_previousFilter)
        g_previousFilter(category);
}

// An "ex" length attribute of MathJax's SVG ("3.065ex", "-0.798ex").
std::optional<qreal> exValue(const QString& svg, const QString& pattern) {
    const QRegularExpression re(pattern);
    const QRegularExpressionMatch m = re.match(svg);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qreal value = m.captured(1).toDouble(&ok);
    // A capture such as "-" or "1.2.3" does not parse and gives nothing, and so does a non-finite
    // value.
    return ok && std::isfinite(value) ? std::optional<qreal>(value) : std::nullopt;
}

} // namespace

MathTypesetter::MathTypesetter(Deliver deliver)
    : m_deliver(std::move(deliver)) {}

MathTypesetter::~MathTypesetter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_engine)
            m_engine->setInterrupted(true); // a formula under way ends now
    }
    m_wake.notify_all();
    m_watchWake.notify_all();
    // Joining happens after the lock is released, because both threads need m_mutex to see
    // m_stopping and return.
    if (m_thread.joinable())
        m_thread.join();
    if (m_watchdog.joinable())
        m_watchdog.join();
}

void MathTypesetter::start() {
    std::lock_guard lock(m_mutex);
    // The threads start at most once, and never after the destructor has begun.
    if (m_thread.joinable() || m_stopping)
        return;
    m_watchdog = std::thread([this] { watch(); });
    m_thread = std::thread([this] { run(); });
}

void MathTypesetter::enqueue(Job job) {
    start();
    {
        std::lock_guard lock(m_mutex);
        m_queue.append(std::move(job));
    }
    m_wake.notify_one();
}

void MathTypesetter::setTimeBudget(std::chrono::milliseconds budget) {
    std::lock_guard lock(m_mutex);
    m_budget = budget;
}

bool MathTypesetter::startEngine() {
    if (m_engine)
        return true;
    // A failed start is remembered, so every later formula fails at once instead of loading the
    // script again.
    if (m_engineFailed)
        return false;
    QFile script(QStringLiteral(":/mathjax/tex_to_svg.js"));
    if (!script.open(QIODevice::ReadOnly)) {
        qWarning("Math typesetter missing from the resources");
        m_engineFailed = true;
        return false;
    }
    auto* engine = new QJSEngine;
    {
        // Known to the destructor before the long start, so that quitting need not wait for it.
        std::lock_guard lock(m_mutex);
        // If destruction began while the engine was being created, the engine is dropped here,
        // because the destructor has already looked for an engine to interrupt.
        if (m_stopping) {
            delete engine;
            return false;
        }
        m_engine = engine;
    }
    // The filter is swapped only around the evaluation of the bundled script.
    g_previousFilter = QLoggingCategory::installFilter(quietScriptCompiler);
    const QJSValue result =
        engine->evaluate(QString::fromUtf8(script.readAll()), QStringLiteral("tex_to_svg.js"));
    QLoggingCategory::installFilter(g_previousFilter);
    // The script must define the global function that typeset calls; a script that evaluates
    // without error but lacks that function counts as a failed start.
    if (result.isError() ||
        !engine->globalObject().property("wembraMath").property("texToSvg").isCallable()) {
        std::lock_guard lock(m_mutex);
        // No warning is given while stopping, because the destructor's interruption is the likely
        // cause of the failure.
        if (!m_stopping)
            qWarning("Math typesetter failed to start: %s", qPrintable(result.toString()));
        m_engineFailed = true;
        m_engine = nullptr;
        delete engine;
        return false;
    }
    return true;
}

std::optional<QString> MathTypesetter::typeset(const QString& tex, bool display) {
    if (!startEngine())
        return std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        // The budget is read for each formula, so setTimeBudget applies from the next one. With
        // the default 1500 ms, a formula started at time t gets the deadline t + 1.5 s.
        m_deadline = std::chrono::steady_clock::now() + m_budget;
    }
    m_watchWake.notify_all();
    const QJSValue convert = m_engine->globalObject().property("wembraMath").property("texToSvg");
    const QJSValue out = convert.call({QJSValue(tex), QJSValue(display)});
    bool interrupted = false;
    {
        std::lock_guard lock(m_mutex);
        m_deadline.reset();
        // The deadline is cleared and the flag read and reset under one lock. A watchdog that
        // fires at the very end is therefore either counted here or finds no deadline.
        interrupted = m_interrupted;
        m_interrupted = false;
        // The engine is re-armed for the next formula, except while stopping, when the
        // interruption must stay in force.
        if (interrupted && !m_stopping)
            m_engine->setInterrupted(false);
    }
    // Only a string that starts with "<svg" counts as a result. An error, another value or an
    // interruption gives nothing, which the renderer stores as a rejected formula.
    if (interrupted || out.isError() || !out.isString() || !out.toString().startsWith(u"<svg"))
        return std::nullopt;
    return out.toString();
}

void MathTypesetter::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // With no deadline set, the watchdog sleeps until typeset or the destructor wakes it.
        if (!m_deadline) {
            m_watchWake.wait(lock);
            continue;
        }
        const auto deadline = *m_deadline;
        m_watchWake.wait_until(lock, deadline);
        // The watchdog acts only if the same deadline is still set and has really passed. An early
        // or spurious wake-up, or a deadline that was cleared or replaced by the next formula,
        // leaves the engine alone.
        if (m_deadline == deadline && std::chrono::steady_clock::now() >= deadline) {
            m_engine->setInterrupted(true);
            m_interrupted = true;
            m_deadline.reset();
        }
    }
}

void MathTypesetter::run() {
    // The script is loaded before the first job is awaited, so a start by startInBackground keeps
    // the first formula from waiting for it.
    startEngine();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.isEmpty(); });
            // Stopping takes priority over the queue: jobs still waiting are dropped without being
            // delivered.
            if (m_stopping)
                break;
            job = m_queue.takeFirst();
        }
        Result result{job.key, job.tex, job.display, false, job.svg, std::nullopt};
        // A job that already carries an SVG skips typesetting, and typeset stays false so the
        // renderer does not store the SVG again.
        if (!result.svg) {
            result.svg = typeset(job.tex, job.display);
            result.typeset = true;
        }
        if (result.svg)
            result.image = draw(*result.svg, job);
        m_deliver(std::move(result));
    }
    // The pointer is cleared under the lock before the engine is deleted, so the destructor never
    // interrupts a deleted engine.
    QJSEngine* engine = nullptr;
    {
        std::lock_guard lock(m_mutex);
        std::swap(engine, m_engine);
    }
    delete engine;
}

std::optional<MathTypesetter::Image> MathTypesetter::draw(const QString& svg, const Job& job) {
    const auto width = exValue(svg, QStringLiteral("width=\"([-0-9.]+)ex\""));
    const auto height = exValue(svg, QStringLiteral("height=\"([-0-9.]+)ex\""));
    const qreal align = exValue(svg, QStringLiteral("vertical-align: *([-0-9.]+)ex")).value_or(0);
    // Both dimensions must be present and positive; a missing vertical alignment counts as 0,
    // which puts the baseline at the bottom.
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    // MathJax sizes formulas in ex so that they match the x-height of the text around.
    const QSizeF size(*width * job.ex, *height * job.ex);
    // A formula too large to read (or to hold in memory) reads best as what was written.
    if (size.width() > job.maxSize.width() || size.height() > job.maxSize.height() ||
        size.width() * size.height() > job.maxArea)
        return std::nullopt;
    QString coloured = svg;
    // Every "currentColor" in the SVG becomes the job's colour, without its alpha.
    coloured.replace(QStringLiteral("currentColor"), job.color.name(QColor::HexRgb));
    QSvgRenderer renderer(coloured.toUtf8());
    if (!renderer.isValid())
        return std::nullopt;
    const qreal scale = job.scale;
    // The image is at least 1×1. For 3.065ex by 1.25ex at ex 8 and scale 2, the logical size is
    // 24.52 × 10 and the drawn image is 49 × 20 device pixels.
    QImage drawn((size * scale).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size * scale));
    painter.end();

    // Padded so that Qt's middle alignment of inline objects (centre at half the x-height above
    // the baseline) puts the formula's own baseline on the text's baseline.
    const qreal depth = -align * job.ex;
    // Take height 20, halfX 4 and vertical-align -0.5ex at ex 8: depth is 4, so delta = 20 − 4 − 8
    // = 8 and 8 pixels go below, for a total height of 28. Take height 6, halfX 4 and depth 2:
    // delta is −2, so 2 pixels go above instead.
    const qreal delta = size.height() - job.halfX - 2 * depth;
    const qreal padTop = delta < 0 ? -delta : 0;
    const qreal padBottom = delta > 0 ? delta : 0;
    Image image;
    image.size = QSizeF(size.width(), size.height() + padTop + padBottom);
    image.image = QImage((image.size * scale).toSize().expandedTo(QSize(1, 1)),
                         QImage::Format_ARGB32_Premultiplied);
    image.image.fill(Qt::transparent);
    painter.begin(&image.image);
    // The formula is placed padTop logical pixels down, counted in device pixels because the ratio
    // is set only afterwards.
    painter.drawImage(QPointF(0, padTop * scale), drawn);
    painter.end();
    // Once the ratio is set, the image reports its logical size to the painters that draw it.
    image.image.setDevicePixelRatio(scale);
    return image;
}
