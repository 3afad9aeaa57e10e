#include "components/animated_logo_widget.h"

#include "components/seen_watch.h"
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
    , m_movie(new QMovie(assets::logoAnimation(), QByteArray(), this))
    , m_seen(new SeenWatch(this)) {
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
    // Nothing moves where nobody can see it (a page beneath another, a window hidden to the
    // tray, minimised or covered).
    connect(m_seen, &SeenWatch::seenChanged, this, [this](bool seen) {
        if (!seen && m_movie->state() == QMovie::Running)
            m_movie->setPaused(true);
        else if (seen && !m_posterShown)
            play();
    });
    if (m_seen->isSeen() && !m_posterShown)
        play();
}

void AnimatedLogoWidget::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (m_posterShown) {
        // The movie takes over once this frame has been on screen for its time.
        m_posterShown = false;
        QTimer::singleShot(kFrameTime, this, [this] {
            setMovie(m_movie);
            if (m_seen->isSeen())
                play();
        });
    }
}

void AnimatedLogoWidget::play() {
    if (m_movie->state() == QMovie::NotRunning) {
        m_playing.start();
        m_movie->start();
        return;
    }
    if (m_movie->state() != QMovie::Paused)
        return;
    // Seen again: on at the frame it would show had it played all the while.
    const int frames = m_movie->frameCount();
    if (frames > 1 && m_playing.isValid())
        m_movie->jumpToFrame(int((m_playing.elapsed() / kFrameTime.count()) % frames));
    m_movie->setPaused(false);
}
