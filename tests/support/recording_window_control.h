/*
 * Stands in for real window operations in tests by appending one fixed text per call to a caller's
 * list, such as "resizable off" or "size 1000x800". A test can then compare the whole sequence of
 * window changes as one list. The log is held by reference and is not owned, so it must outlive
 * the control.
 */
#pragma once

#include "shell/window/window_modes.h"

#include <QStringList>

// Window operations that only write themselves into a log, in the order asked.
class RecordingWindowControl : public WindowControl {
public:
    explicit RecordingWindowControl(QStringList& log)
        : m_log(log) {}
    void setResizable(bool on) override { m_log << (on ? "resizable on" : "resizable off"); }
    void setAlwaysOnTop(bool on) override { m_log << (on ? "on top on" : "on top off"); }
    void setMinimumSize(QSize size) override { m_log << "minimum " + sizeText(size); }
    void setSize(QSize size) override { m_log << "size " + sizeText(size); }
    void keepOnScreen() override { m_log << "keep on screen"; }
    void show() override { m_log << "show"; }
    void hide() override { m_log << "hide"; }
    void minimize() override { m_log << "minimize"; }
    void close() override { m_log << "close"; }

    // Formats as width "x" height, with no spaces: QSize(1600, 1000) gives "1600x1000".
    static QString sizeText(QSize size) {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }

private:
    QStringList& m_log;
};
