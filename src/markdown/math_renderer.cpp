#include "markdown/math_renderer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>

#include <cmath>

namespace {

QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The engine's compiler warns about patterns that are normal in bundled scripts; they say
// nothing about our program.
void quietScriptCompiler(QLoggingCategory* category) {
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
    return ok && std::isfinite(value) ? std::optional<qreal>(value) : std::nullopt;
}

qreal renderScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::max<qreal>(2.0, screen ? screen->devicePixelRatio() : 1.0);
}

} // namespace

MathRenderer& MathRenderer::instance() {
    static MathRenderer renderer;
    return renderer;
}

MathRenderer::MathRenderer() = default;
MathRenderer::~MathRenderer() = default;

bool MathRenderer::startEngine() {
    if (m_engine)
        return true;
    if (m_engineFailed)
        return false;
    QFile script(QStringLiteral(":/mathjax/tex_to_svg.js"));
    if (!script.open(QIODevice::ReadOnly)) {
        qWarning("Math typesetter missing from the resources");
        m_engineFailed = true;
        return false;
    }
    g_previousFilter = QLoggingCategory::installFilter(quietScriptCompiler);
    auto engine = std::make_unique<QJSEngine>();
    const QJSValue result =
        engine->evaluate(QString::fromUtf8(script.readAll()), QStringLiteral("tex_to_svg.js"));
    QLoggingCategory::installFilter(g_previousFilter);
    if (result.isError() ||
        !engine->globalObject().property("wembraMath").property("texToSvg").isCallable()) {
        qWarning("Math typesetter failed to start: %s", qPrintable(result.toString()));
        m_engineFailed = true;
        return false;
    }
    m_engine = std::move(engine);
    return true;
}

std::optional<QString> MathRenderer::svg(const QString& tex, bool display) {
    const QString key = (display ? u'D' : u'I') + tex;
    if (const auto it = m_svgs.constFind(key); it != m_svgs.constEnd())
        return *it;
    std::optional<QString> result;
    if (startEngine()) {
        const QJSValue convert =
            m_engine->globalObject().property("wembraMath").property("texToSvg");
        const QJSValue out = convert.call({QJSValue(tex), QJSValue(display)});
        if (!out.isError() && out.isString() && out.toString().startsWith(u"<svg"))
            result = out.toString();
    }
    m_svgs.insert(key, result);
    return result;
}

std::optional<MathRenderer::Image> MathRenderer::render(const QString& tex, bool display,
                                                        const QFont& font, const QColor& color) {
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(display ? u'D' : u'I')
                            .arg(font.key(), color.name(QColor::HexArgb), tex);
    if (const auto it = m_images.constFind(key); it != m_images.constEnd())
        return *it;

    std::optional<Image> result;
    if (const std::optional<QString> source = svg(tex, display)) {
        const auto width = exValue(*source, QStringLiteral("width=\"([-0-9.]+)ex\""));
        const auto height = exValue(*source, QStringLiteral("height=\"([-0-9.]+)ex\""));
        const qreal align =
            exValue(*source, QStringLiteral("vertical-align: *([-0-9.]+)ex")).value_or(0);
        // MathJax sizes formulas in ex so that they match the x-height of the text around.
        const qreal ex = QFontMetricsF(font).xHeight();
        QString coloured = *source;
        coloured.replace(QStringLiteral("currentColor"), color.name(QColor::HexRgb));
        QSvgRenderer renderer(coloured.toUtf8());
        if (width && height && renderer.isValid() && *width > 0 && *height > 0) {
            Image image;
            image.size = QSizeF(*width * ex, *height * ex);
            image.depth = -align * ex;
            const qreal scale = renderScale();
            image.image = QImage((image.size * scale).toSize().expandedTo(QSize(1, 1)),
                                 QImage::Format_ARGB32_Premultiplied);
            image.image.fill(Qt::transparent);
            QPainter painter(&image.image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(QPointF(0, 0), image.size * scale));
            painter.end();
            image.image.setDevicePixelRatio(scale);
            result = image;
        }
    }
    m_images.insert(key, result);
    return result;
}
