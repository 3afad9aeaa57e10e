#pragma once

#include <QCheckBox>

// A tick with its label, on the light card, drawn as the tick rows are (the same box, the same
// light band under the pointer or the keyboard focus). A click anywhere on it or Space toggles
// it.
class TickBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TickBox(const QString& label, QWidget* parent = nullptr);

    // Where the box lies.
    QRect boxRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
};
