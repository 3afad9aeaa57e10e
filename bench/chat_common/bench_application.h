#pragma once

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <array>
#include <atomic>
#include <ctime>
#include <functional>

// The application of a chat benchmark. It keeps clocks of the UI thread that any thread may
// read: the wall time spent handling events (every socket read, timer, animation step, layout
// and paint goes through notify()), split by kind of work; the part of it spent drawing the
// widgets that animate on their own, whatever happens; and the thread's CPU time.
class BenchApplication : public QApplication {
public:
    enum class Work { socket, timers, animation, layout, paint, other };
    static constexpr std::size_t kWorkKinds = 6;
    static const char* workName(Work work);

    BenchApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Wall time the UI thread has spent handling events so far, the event under way included.
    qint64 busyNs() const;
    // The same for one kind of work, events under way not included.
    qint64 busyNs(Work work) const { return m_workNs[std::size_t(work)].load(); }
    // Wall time spent drawing the widgets counted as background, so far.
    qint64 backgroundNs() const { return m_backgroundNs.load(); }
    // Drawing this widget counts as background (an animation that runs whatever happens).
    void countAsBackground(const QWidget* widget) { m_background.insert(widget); }

    // With BENCH_PROFILE set, the time of outermost events by type and receiver class, and of
    // every paint by widget class, is kept; this prints the largest entries.
    void printProfile() const;
    void clearProfile() { m_profile.clear(); }

    // The longest single event the UI thread has handled since the last reset: its longest
    // stall.
    qint64 longestEventNs() const { return m_longestNs.load(); }
    void resetLongestEvent() { m_longestNs.store(0); }

    // The timer events the UI thread has handled so far (each one a wake-up), and by the class
    // of the object each woke, since the last reset.
    qint64 timerEvents() const { return m_timerEvents.load(); }
    QHash<QString, int> timerWakers() const { return m_timerWakers; }
    void resetTimerWakers() { m_timerWakers.clear(); }

    // CPU time the UI thread has used so far.
    qint64 cpuNs() const;
    // A monotonic clock shared by all threads.
    static qint64 nowNs();

    // Called on the UI thread each time a frame has been drawn.
    void setFrameListener(std::function<void()> listener) { m_frameListener = std::move(listener); }

private:
    clockid_t m_cpuClock;
    int m_depth = 0; // nesting of notify() on the UI thread
    std::atomic<qint64> m_doneNs{0};
    std::atomic<qint64> m_openSince{-1}; // start of the outermost event under way, or -1
    std::array<std::atomic<qint64>, kWorkKinds> m_workNs{};
    std::atomic<qint64> m_backgroundNs{0};
    std::atomic<qint64> m_longestNs{0};
    std::atomic<qint64> m_timerEvents{0};
    QHash<QString, int> m_timerWakers;
    QSet<const QObject*> m_background;
    struct Spent {
        qint64 ns = 0;
        int count = 0;
    };
    void addToProfile(const char* what, const char* className, qint64 ns);
    const bool m_profiling = qEnvironmentVariableIsSet("BENCH_PROFILE");
    QHash<QString, Spent> m_profile;
    std::function<void()> m_frameListener;
};
