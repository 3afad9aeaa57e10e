#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QJSEngine;

// Typesets TeX with MathJax (run in a JavaScript engine that is started on the first formula)
// and draws the SVG at the size and colour of the surrounding text. SVGs are cached by TeX
// text, drawn images by TeX, size and colour.
class MathRenderer {
public:
    struct Image {
        QImage image;    // device pixels; devicePixelRatio set
        QSizeF size;     // logical pixels
        qreal depth = 0; // how far the formula reaches below the baseline, logical pixels
    };

    static MathRenderer& instance();

    MathRenderer();
    ~MathRenderer();
    MathRenderer(const MathRenderer&) = delete;
    MathRenderer& operator=(const MathRenderer&) = delete;

    // The formula's SVG text, or nothing when MathJax rejects it.
    std::optional<QString> svg(const QString& tex, bool display);
    // The formula drawn for text in `font`; nothing when it cannot be typeset.
    std::optional<Image> render(const QString& tex, bool display, const QFont& font,
                                const QColor& color);

    bool engineStarted() const { return m_engine != nullptr; }

private:
    bool startEngine();

    std::unique_ptr<QJSEngine> m_engine;
    bool m_engineFailed = false;
    QHash<QString, std::optional<QString>> m_svgs;
    QHash<QString, std::optional<Image>> m_images;
};
