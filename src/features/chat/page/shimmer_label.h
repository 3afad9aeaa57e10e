#pragma once

#include <QWidget>

class QVariantAnimation;

// One line of text with a light band sweeping over it from left to right every 2 s. The sweep
// runs only while anyone can see the line.
class ShimmerLabel : public QWidget {
    Q_OBJECT

public:
    explicit ShimmerLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    qreal m_phase = 0;
    QVariantAnimation* m_sweep;
};
