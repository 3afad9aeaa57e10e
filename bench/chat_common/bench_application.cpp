/*
 * Times every event the UI thread handles by overriding QApplication::notify. The outermost event
 * on that thread is timed as a whole and charged to one kind of work chosen by workOf; nested
 * events only add their paint time to the background clock and the profile. Totals are kept in
 * atomics so another thread can read busyNs(), which also uses m_openSince to include an event
 * still under way. Events delivered on other threads pass through untimed.
 */
#include "bench_application.h"

#include <QAnimationDriver>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <pthread.h>

namespace {
// Maps an event to the kind of work it is charged to; a Timer counts as an animation step only
// when its receiver is a QAnimationDriver, otherwise as an ordinary timer.
BenchApplication::Work workOf(const QObject* receiver, const QEvent* event) {
    using Work = BenchApplication::Work;
    switch (event->type()) {
    case QEvent::SockAct:
        return Work::socket;
    case QEvent::Timer:
        return qobject_cast<const QAnimationDriver*>(receiver) ? Work::animation : Work::timers;
    case QEvent::LayoutRequest:
        return Work::layout;
    case QEvent::UpdateRequest:
        return Work::paint;
    default:
        return Work::other;
    }
}
} // namespace

const char* BenchApplication::workName(Work work) {
    // Ordered as the Work enumerators, so the enum's value indexes the table directly; a new kind
    // needs a name here and a larger kWorkKinds.
    static const char* const names[] = {"socket reads", "timers",  "animation steps",
                                        "layouts",      "drawing", "other"};
    return names[std::size_t(work)];
}

BenchApplication::BenchApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
    // The clock id belongs to the constructing thread, which is expected to be the UI thread;
    // cpuNs() reads it from any thread.
    if (pthread_getcpuclockid(pthread_self(), &m_cpuClock) != 0)
        qFatal("No CPU clock for the UI thread");
}

qint64 BenchApplication::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool BenchApplication::notify(QObject* receiver, QEvent* event) {
    // m_depth and the hashes are plain members used on the UI thread, so events on other threads
    // skip all bookkeeping.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    if (m_depth > 0) {
        // A nested event is part of the outermost one's time.
        const bool paint = event->type() == QEvent::Paint;
        const bool background = paint && m_background.contains(receiver);
        // The clock is read only when the time is used, for a background widget or for the paint
        // profile.
        const qint64 start = background || (paint && m_profiling) ? nowNs() : 0;
        const char* className = receiver->metaObject()->className(); // the receiver may go
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (background)
            m_backgroundNs.fetch_add(nowNs() - start);
        if (paint && m_profiling)
            addToProfile("paint", className, nowNs() - start);
        return result;
    }
    // The event and the receiver may be gone afterwards.
    const Work work = workOf(receiver, event);
    const char* className = receiver->metaObject()->className();
    if (event->type() == QEvent::Timer) {
        m_timerEvents.fetch_add(1);
        // A timer is keyed with its parent's class, for example a timer under a widget gives
        // "<timer class> of <widget class>"; a parentless receiver is paired with itself.
        const QObject* owner = receiver->parent() ? receiver->parent() : receiver;
        ++m_timerWakers[QLatin1String(className) + QStringLiteral(" of ") +
                        QLatin1String(owner->metaObject()->className())];
    }
    const int eventType = int(event->type());
    const qint64 start = nowNs();
    // Published before handling so that busyNs() on another thread can add the time of this open
    // event.
    m_openSince.store(start);
    // Depth 1 sends any nested notify() into the branch above, so its time is not counted a second
    // time.
    m_depth = 1;
    const bool result = QApplication::notify(receiver, event);
    m_depth = 0;
    const qint64 spent = nowNs() - start;
    // A reader on another thread between these two stores misses this event, once.
    m_openSince.store(-1);
    m_doneNs.fetch_add(spent);
    m_workNs[std::size_t(work)].fetch_add(spent);
    if (spent > m_longestNs.load())
        m_longestNs.store(spent);
    if (m_profiling)
        addToProfile(work == Work::other ? qPrintable(QStringLiteral("event %1").arg(eventType))
                                         : workName(work),
                     className, spent);
    // Runs after the totals are updated, so a sample taken in the listener already includes this
    // paint.
    if (work == Work::paint && m_frameListener)
        m_frameListener();
    return result;
}

void BenchApplication::addToProfile(const char* what, const char* className, qint64 ns) {
    // Keyed by kind and class together; operator[] creates a zeroed Spent on first use.
    Spent& spent = m_profile[QLatin1String(what) + QLatin1Char(' ') + QLatin1String(className)];
    spent.ns += ns;
    ++spent.count;
}

void BenchApplication::printProfile() const {
    if (!m_profiling)
        return;
    QList<std::pair<QString, Spent>> entries;
    for (auto it = m_profile.begin(); it != m_profile.end(); ++it)
        entries.append({it.key(), it.value()});
    // Largest total first; only the first 25 entries are printed.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
    std::fprintf(stderr, "%12s %8s  where the UI thread's time went\n", "ms", "times");
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), 25); ++i)
        std::fprintf(stderr, "%12.1f %8d  %s\n", entries[i].second.ns / 1e6,
                     entries[i].second.count, qPrintable(entries[i].first));
}

qint64 BenchApplication::busyNs() const {
    const qint64 open = m_openSince.load();
    const qint64 done = m_doneNs.load();
    // An event under way adds the time since it began to the finished total.
    return done + (open >= 0 ? nowNs() - open : 0);
}

qint64 BenchApplication::cpuNs() const {
    timespec t{};
    clock_gettime(m_cpuClock, &t);
    // Seconds and nanoseconds combined into one nanosecond count.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
