/*
 * Waiters suspend on the opened signal until the flag is set.
 */
#include "core/gate.h"

#include <qcorosignal.h>

Gate::Gate(QObject* parent)
    : QObject(parent) {}

void Gate::close() {
    m_open = false;
}

void Gate::open() {
    // Opening twice emits once.
    if (m_open)
        return;
    m_open = true;
    emit opened();
}

QCoro::Task<> Gate::passed() {
    while (!m_open)
        co_await qCoro(this, &Gate::opened);
}
