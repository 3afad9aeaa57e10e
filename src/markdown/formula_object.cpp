/*
 * Lays out and paints formula object characters in a QTextDocument. The size comes from the
 * format, rounded to whole pixels. Painting fetches the image from the math renderer by TeX,
 * display flag, font and colour. Images the renderer cannot give yet are remembered by key, so
 * takeArrived can report when a repaint is due.
 */
#include "markdown/formula_object.h"

#include "markdown/math_renderer.h"

#include <QPainter>
#include <QTextCharFormat>

using namespace formula_format;

FormulaObject::FormulaObject(MathRenderer* math, QObject* parent)
    : QObject(parent)
    , m_math(math) {}

QSizeF FormulaObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    // Whole pixels, as Qt lays out images: the formula sits where an image of it would.
    const QSizeF size = format.property(kSize).toSizeF();
    return {qreal(qRound(size.width())), qreal(qRound(size.height()))};
}

void FormulaObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
    if (!m_math)
        return;
    const QTextCharFormat charFormat = format.toCharFormat();
    const QString tex = format.stringProperty(kTex);
    const bool display = format.boolProperty(kDisplay);
    const QFont font = charFormat.font();
    const QColor color = charFormat.foreground().color();
    const QImage image = m_math->image(tex, display, font, color);
    // Nothing is drawn, but the space stays reserved by intrinsicSize until the image arrives.
    if (image.isNull()) {
        m_missing.insert(MathRenderer::key(tex, display, font, color));
        return;
    }
    painter->drawImage(rect, image);
}
