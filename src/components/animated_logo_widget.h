#pragma once

#include <QLabel>

class QMovie;

// The animated logo that stands for work in progress, 240 x 240 unless given another size. It
// plays only while shown.
class AnimatedLogoWidget : public QLabel {
    Q_OBJECT

public:
    static constexpr int kSize = 240;

    explicit AnimatedLogoWidget(QWidget* parent = nullptr)
        : AnimatedLogoWidget(kSize, parent) {}
    AnimatedLogoWidget(int size, QWidget* parent);

    QMovie* movie() const { return m_movie; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie* m_movie;
};
