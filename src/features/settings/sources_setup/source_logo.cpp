/*
 * Wraps an SVG renderer over a logo in the Qt resources, keeping the logo's aspect ratio when it
 * is drawn.
 */
#include "features/settings/sources_setup/source_logo.h"

#include <QPainter>
#include <QSvgRenderer>

SourceLogo::SourceLogo(const QString& iconPath)
    : m_renderer(std::make_unique<QSvgRenderer>(resourcePath(iconPath))) {
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
}

SourceLogo::~SourceLogo() = default;

bool SourceLogo::isValid() const {
    return m_renderer->isValid();
}

void SourceLogo::paint(QPainter& painter, const QRectF& box) const {
    // A logo that failed to load draws nothing.
    if (m_renderer->isValid())
        m_renderer->render(&painter, box);
}

QString SourceLogo::resourcePath(const QString& iconPath) {
    // "assets/x.svg" becomes ":/assets/x.svg", a Qt resource path.
    return QStringLiteral(":/") + iconPath;
}
