#pragma once

#include <QWidget>

// A line 2 thick that fades in and out along its length, with 8 of room on its long sides.
class FadingDivider : public QWidget {
public:
    FadingDivider(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::Orientation m_orientation;
};
