#pragma once

#include <QObject>

#include <qcorotask.h>

// Holds work back while it is closed: what waits on passed() goes on once it is opened.
class Gate : public QObject {
    Q_OBJECT

public:
    // Starts open.
    explicit Gate(QObject* parent = nullptr);

    void close();
    void open();
    // Completes at once while the gate is open, else when it opens.
    QCoro::Task<> passed();

signals:
    void opened();

private:
    bool m_open = true;
};
