/*
 * Keeps one counter for the whole process; each increment adds 1 and emits the new value to every
 * connected page.
 */
#include "features/settings/sources_setup/sources_refresh_signal.h"

void SourcesRefreshSignal::increment() {
    ++m_value;
    emit changed(m_value);
}

SourcesRefreshSignal& sourcesRefreshSignal() {
    static SourcesRefreshSignal signal;
    return signal;
}

void emitSourcesRefresh() {
    sourcesRefreshSignal().increment();
}
