#pragma once

#include "datasources/oauth_settings.h"

#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <functional>

class Clock;

// What the source handlers use from the platform: the time, plain waits, the browser and
// standard output. Tests replace them to record addresses and waits instead of opening or
// sleeping.
struct HandlerServices {
    using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    using UrlOpener = std::function<void(const QUrl&)>;
    using LineWriter = std::function<void(const QString&)>;

    const Clock* clock = nullptr;
    Delay delay;
    UrlOpener openUrl; // started without waiting; whether the browser opened is not tested
    LineWriter writeLine;
    OAuthSettings oauth;

    static HandlerServices platform();
};
