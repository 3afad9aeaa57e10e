#pragma once

#include "components/glow_cycle.h"

#include <QAbstractAnimation>
#include <QMovie>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The clocks that run beneath `root`: animations running, glow cycles stepping, movies playing
// and timers started, each named by its owner's class. A window that nobody sees has none.
inline QStringList runningClocks(const QObject* root) {
    QStringList running;
    const auto name = [](const QObject* clock) {
        const QObject* owner = clock->parent() ? clock->parent() : clock;
        return QString::fromLatin1(clock->metaObject()->className()) + QStringLiteral(" of ") +
               QString::fromLatin1(owner->metaObject()->className());
    };
    for (const QObject* object : root->findChildren<QObject*>()) {
        const auto* animation = qobject_cast<const QAbstractAnimation*>(object);
        const auto* cycle = qobject_cast<const GlowCycle*>(object);
        const auto* movie = qobject_cast<const QMovie*>(object);
        const auto* timer = qobject_cast<const QTimer*>(object);
        if ((animation && animation->state() == QAbstractAnimation::Running) ||
            (cycle && cycle->isRunning()) || (movie && movie->state() == QMovie::Running) ||
            (timer && timer->isActive()))
            running << name(object);
    }
    return running;
}
