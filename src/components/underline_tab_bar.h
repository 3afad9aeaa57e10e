#pragma once

#include <QTabBar>

// A tab bar in the card's colours: the tab labels side by side sharing the width, the current
// one in the primary colour over a 3 high underline, the others muted; the keyboard focus
// shows as a ring around the current tab.
class UnderlineTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit UnderlineTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};
