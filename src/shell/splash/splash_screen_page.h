#pragma once

#include "shell/window/cover_image.h"

#include <QWidget>

class AnimatedLogoWidget;
class LoadingDotsWidget;
class QMovie;

// Shown while the sign-in state loads: the background, the animated logo, a welcome line and
// three pulsing dots, under a bare title bar.
class SplashScreenPage : public QWidget {
    Q_OBJECT

public:
    explicit SplashScreenPage(QWidget* parent = nullptr);

    LoadingDotsWidget* dots() const { return m_dots; }
    QMovie* logoMovie() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverImage m_background;
    AnimatedLogoWidget* m_logo;
    LoadingDotsWidget* m_dots;
};
