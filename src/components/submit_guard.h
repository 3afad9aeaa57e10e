#pragma once

#include <qcorotask.h>

#include <functional>
#include <memory>

// Lets one submission of a form run at a time: a press while the last one still runs is
// ignored, so a double click never sends a request twice.
class SubmitGuard {
public:
    bool running() const { return *m_running; }

    // Starts the submission unless one is under way. The guard is free again when the task
    // ends, however it ends, even when its owner has gone meanwhile.
    void run(const std::function<QCoro::Task<>()>& submit, const char* context);

private:
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
};
