#pragma once

#include <QElapsedTimer>
#include <QLabel>

class QMovie;
class SeenWatch;

// The animated logo that stands for work in progress, 240 x 240 unless given another size. It
// plays only while anyone can see it. Where its first frame was read ahead (for the first screen),
// that frame is drawn first and the animation starts once it has been on screen for a frame's time,
// so decoding the animation does not hold the window's first frame back, nor the screen that
// replaces a splash shown only briefly.
class AnimatedLogoWidget : public QLabel {
    Q_OBJECT

public:
    static constexpr int kSize = 240;

    explicit AnimatedLogoWidget(QWidget* parent = nullptr)
        : AnimatedLogoWidget(kSize, parent) {}
    AnimatedLogoWidget(int size, QWidget* parent);

    QMovie* movie() const { return m_movie; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void play();

    QMovie* m_movie;
    SeenWatch* m_seen;
    QElapsedTimer m_playing;    // since the movie first started
    bool m_posterShown = false; // the read-ahead first frame is shown; the movie waits
};
