#pragma once

#include <QObject>
#include <QSet>
#include <QTextFormat>
#include <QTextObjectInterface>

class MathRenderer;

// A typeset formula in a QTextDocument: an object character whose format names the formula
// (TeX, display or inline, the source as written) and its size. The image is not held by the
// document: it is drawn from the renderer's bounded cache, and asked for again when the cache has
// let it go (the layout keeps its size meanwhile).
namespace formula_format {

constexpr int kObjectType = QTextFormat::UserObject + 1;
enum Property {
    kTex = QTextFormat::UserProperty + 1,
    kDisplay,
    kSource,
    kSize,
    // On the source text of a formula still being typeset: the renderer's key and the colour
    // the text had.
    kPendingKey,
    kPendingColor,
};

} // namespace formula_format

class FormulaObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    FormulaObject(MathRenderer* math, QObject* parent);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // Whether any of the formulas that could not be drawn (their images were queued) are among
    // `arrived`; those are forgotten.
    bool takeArrived(const QSet<QString>& arrived) {
        const qsizetype before = m_missing.size();
        m_missing.subtract(arrived);
        return m_missing.size() != before;
    }

private:
    MathRenderer* m_math;
    QSet<QString> m_missing;
};
