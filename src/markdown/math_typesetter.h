#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QJSEngine;

// MathJax on a thread of its own: one engine, started on the thread's first work, and a queue of
// formulas, typeset one at a time and drawn into images there. Each formula gets a time budget;
// a formula that runs over it is stopped and reported as failed. Results are handed to
// `deliver` on the worker's thread.
class MathTypesetter {
public:
    struct Job {
        QString key; // the caller's name for the drawn formula
        QString tex;
        bool display = false;
        std::optional<QString> svg; // already typeset: only drawing is left
        qreal ex = 8;               // the text's x-height, logical pixels
        qreal halfX = 4;            // Qt's middle alignment offset, logical pixels
        QColor color;
        qreal scale = 2; // device pixels per logical pixel
        QSizeF maxSize;  // larger formulas fail
        qreal maxArea = 0;
    };
    struct Image {
        QImage image; // device pixels, devicePixelRatio set, padded for the text's baseline
        QSizeF size;  // logical pixels
    };
    struct Result {
        QString key;
        QString tex;
        bool display = false;
        bool typeset = false; // the SVG is new (absent: rejected, or came with the job)
        std::optional<QString> svg;
        std::optional<Image> image; // none: the formula cannot be shown as an image
    };
    using Deliver = std::function<void(Result)>;

    explicit MathTypesetter(Deliver deliver);
    ~MathTypesetter();
    MathTypesetter(const MathTypesetter&) = delete;
    MathTypesetter& operator=(const MathTypesetter&) = delete;

    // Starts the thread and its engine, if not running yet.
    void start();
    void enqueue(Job job);
    void setTimeBudget(std::chrono::milliseconds budget);

    // The drawing step alone, also for tests: the SVG at the job's size and colour.
    static std::optional<Image> draw(const QString& svg, const Job& job);

private:
    void run();
    void watch();
    std::optional<QString> typeset(const QString& tex, bool display);
    bool startEngine();

    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<Job> m_queue;
    bool m_stopping = false;
    std::chrono::milliseconds m_budget{1500};
    std::thread m_thread;

    // The watchdog: interrupts the engine when the formula under way runs over its budget.
    std::thread m_watchdog;
    std::condition_variable m_watchWake;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    QJSEngine* m_engine = nullptr; // owned by the worker; read by the watchdog under m_mutex
    bool m_interrupted = false;    // the watchdog stopped the formula under way
    bool m_engineFailed = false;
};
