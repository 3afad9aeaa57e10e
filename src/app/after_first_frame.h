#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs work once the window's first frame is drawn: once that paint is done and the frame is on
// screen, the event loop runs `then`.
class AfterFirstFrame : public QObject {
public:
    static void install(QWidget& window, std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstFrame(QWidget& window, std::function<void()> then);
    std::function<void()> m_then;
};
