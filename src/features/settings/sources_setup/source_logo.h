#pragma once

#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

// A source's SVG logo, read from the resources by its asset path ("assets/logos_svg/Xero.svg")
// and drawn into a box with its proportions kept, centred.
class SourceLogo {
public:
    explicit SourceLogo(const QString& iconPath);
    ~SourceLogo();
    SourceLogo(const SourceLogo&) = delete;
    SourceLogo& operator=(const SourceLogo&) = delete;

    bool isValid() const;
    void paint(QPainter& painter, const QRectF& box) const;

    static QString resourcePath(const QString& iconPath);

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
};
