#pragma once

#include "app/window/cover_image.h"

#include <QWidget>

class LoadingDotsWidget;
class QMovie;

// Shown while the sign-in state loads: the background, the animated logo, a welcome line and
// three pulsing dots, under a bare title bar.
class SplashScreenPage : public QWidget {
    Q_OBJECT

public:
    explicit SplashScreenPage(QWidget* parent = nullptr);

    LoadingDotsWidget* dots() const { return m_dots; }
    QMovie* logoMovie() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CoverImage m_background;
    QMovie* m_logo;
    LoadingDotsWidget* m_dots;
};
