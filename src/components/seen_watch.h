#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <qwindowdefs.h>

class QAbstractAnimation;
class QWidget;
class QWindow;

// Whether anyone can see a widget: it is shown, and its window is on screen: neither hidden
// (to the tray), nor minimised, nor unexposed (wholly covered, or its screen locked). Every
// animation that runs by itself (glows, shimmers, spinners) asks here and runs its clock only
// while the answer is yes, so a window that nobody sees wakes for nothing.
class SeenWatch : public QObject {
    Q_OBJECT

public:
    // Watches `widget`, as its child.
    explicit SeenWatch(QWidget* widget);

    bool isSeen() const { return m_seen; }
    // The same question, asked of any widget now.
    static bool seen(const QWidget* widget);

signals:
    void seenChanged(bool seen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    void check();
    void setSeen(bool seen);

    QWidget* m_widget;
    QPointer<QObject> m_sight; // the window's own watch
    bool m_seen = false;
};

// Runs an endless animation (its loop count -1) while it is wanted, and only while its widget is
// seen. Seen again, it goes on where it would stand had it run all the while; wanted anew, from
// its start.
class SeenLoop : public QObject {
    Q_OBJECT

public:
    // As the widget's child; the loop is wanted unless told otherwise.
    SeenLoop(QWidget* widget, QAbstractAnimation* loop);

    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }

private:
    void apply();

    SeenWatch* m_watch;
    QAbstractAnimation* m_loop;
    bool m_wanted = true;
    QElapsedTimer m_since; // since the loop was first seen while wanted
};

// The one watch of a top-level window, shared by every SeenWatch in it: says when the window
// is hidden or shown, minimised or restored, exposed or not, wholly covered or not.
class WindowSight : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static WindowSight* of(QWidget* window);
    // Whether the window is wholly covered, as far as the platform tells.
    static bool isCovered(const QWidget* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowSight(QWidget* window);
    void followHandle();

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    WId m_watchedId = 0; // the native window whose visibility the platform tells
    bool m_covered = false;
};
