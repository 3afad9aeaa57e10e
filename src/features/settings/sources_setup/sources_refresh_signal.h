#pragma once

#include <QObject>

// One counter for the whole run on which the sources overview reloads every status. The
// per-source page raises it after each change it makes.
class SourcesRefreshSignal : public QObject {
    Q_OBJECT

public:
    int value() const { return m_value; }
    void increment();

signals:
    void changed(int value);

private:
    int m_value = 0;
};

// Made on first use with the value 0.
SourcesRefreshSignal& sourcesRefreshSignal();
// Adds 1 to the counter.
void emitSourcesRefresh();
