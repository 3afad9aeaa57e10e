#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Runs work once the window's next frame is drawn: once that paint is done and the frame is on
// screen, the event loop runs `then`. With a limit, `then` runs after that long at the latest,
// should no frame come (a window kept from drawing, a screen that does not change).
class AfterNextFrame : public QObject {
public:
    static void install(QWidget& window, std::function<void()> then,
                        std::optional<std::chrono::milliseconds> limit = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterNextFrame(QWidget& window, std::function<void()> then);
    void run();

    std::function<void()> m_then;
};
