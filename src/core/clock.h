#pragma once

#include <QDateTime>

// The current time, replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static Clock& system();
};
