#pragma once

#include <QWidget>

class QVariantAnimation;

// Three dots that grow and shrink one after the other while the sign-in state loads. The
// animation runs only while anyone can see them.
class LoadingDotsWidget : public QWidget {
    Q_OBJECT

public:
    explicit LoadingDotsWidget(QWidget* parent = nullptr);

    // The scale of dot 0, 1 or 2 at animation value t (0 to 1): 0.5 to 1.2 with an ease-in-out
    // curve over the part of t from index x 0.2 to 1.
    static double dotScale(int index, double t);

    bool animating() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
    double m_value = 0.0;
};
