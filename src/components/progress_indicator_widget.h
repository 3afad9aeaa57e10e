#pragma once

#include <QWidget>

class QVariantAnimation;

// A spinning arc in the primary colour for work of unknown length. It turns only while anyone
// can see it.
class ProgressIndicatorWidget : public QWidget {
    Q_OBJECT

public:
    explicit ProgressIndicatorWidget(QWidget* parent = nullptr);

    bool animating() const;
    // The ring's width (4 unless set); the ring keeps half of it clear of the edge.
    void setStrokeWidth(qreal width);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
    qreal m_phase = 0;
    qreal m_stroke = 4;
};
