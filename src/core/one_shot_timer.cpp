/*
 * Backs OneShotTimer with a single-shot QTimer that the object owns, so stopping or destroying it
 * drops a pending timeout.
 */
#include "core/one_shot_timer.h"

#include <QTimer>

namespace {

class EventLoopTimer final : public OneShotTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // When no onTimeout is set, the timeout is ignored.
            if (onTimeout)
                onTimeout();
        });
    }
    void start(std::chrono::milliseconds duration) override { m_timer.start(duration); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<OneShotTimer> makeEventLoopTimer() {
    return std::make_unique<EventLoopTimer>();
}
