#include "components/animated_logo_widget.h"

#include "theme/assets.h"

#include <QMovie>
#include <QTimer>

#include <chrono>
#include <utility>

namespace {

// How long the logo animation shows each frame. The first frame, read ahead, is shown that long
// before the movie starts, so a splash that is gone by then never decodes the animation.
constexpr std::chrono::milliseconds kFrameTime{70};

} // namespace

AnimatedLogoWidget::AnimatedLogoWidget(int size, QWidget* parent)
    : QLabel(parent)
    , m_movie(new QMovie(assets::logoAnimation(), QByteArray(), this)) {
    m_movie->setScaledSize(QSize(size, size));
    QImage poster = assets::takeReadAhead(assets::logoAnimation());
    m_posterShown = !poster.isNull() && poster.size() == QSize(size, size);
    if (m_posterShown)
        setPixmap(QPixmap::fromImage(std::move(poster)));
    else
        setMovie(m_movie);
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(tr("Loading"));
}

void AnimatedLogoWidget::showEvent(QShowEvent* event) {
    if (!m_posterShown)
        play();
    QLabel::showEvent(event);
}

void AnimatedLogoWidget::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (m_posterShown) {
        // The movie takes over once this frame has been on screen for its time.
        m_posterShown = false;
        QTimer::singleShot(kFrameTime, this, [this] {
            setMovie(m_movie);
            if (isVisible())
                play();
        });
    }
}

void AnimatedLogoWidget::play() {
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

void AnimatedLogoWidget::hideEvent(QHideEvent* event) {
    // Nothing moves on a page that nobody sees (the window hidden to the tray included).
    if (m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
    QLabel::hideEvent(event);
}
