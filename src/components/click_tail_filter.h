#pragma once

#include <QObject>

class QWindow;
class QWidget;

// Takes the rest of a click sequence from one window once a popup closed on its click: the
// second press of a double click and its release would otherwise land on the page beneath,
// which the user never meant to click. The next press of a click of its own passes as usual
// and ends the filter; a double click needs a press just before it, so only the tail of the
// sequence that closed the popup is ever taken.
class ClickTailFilter : public QObject {
    Q_OBJECT

public:
    // Starts taking the tail of the click sequence under way on the widget's window; nothing
    // when the window is not shown.
    static void arm(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickTailFilter(QWindow* window);
    void finish(QObject* window);

    bool m_takingUntilRelease = false;
};
