#include "components/animated_logo_widget.h"

#include "theme/assets.h"

#include <QMovie>

AnimatedLogoWidget::AnimatedLogoWidget(int size, QWidget* parent)
    : QLabel(parent)
    , m_movie(new QMovie(assets::logoAnimation(), QByteArray(), this)) {
    m_movie->setScaledSize(QSize(size, size));
    setMovie(m_movie);
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(tr("Loading"));
}

void AnimatedLogoWidget::showEvent(QShowEvent* event) {
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
    QLabel::showEvent(event);
}

void AnimatedLogoWidget::hideEvent(QHideEvent* event) {
    // Nothing moves on a page that nobody sees (the window hidden to the tray included).
    if (m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
    QLabel::hideEvent(event);
}
