#pragma once

#include <QObject>

#include <qcorotask.h>

// Holds work back until it is opened; once open it stays open.
class Gate : public QObject {
    Q_OBJECT

public:
    explicit Gate(bool open = true, QObject* parent = nullptr);

    bool isOpen() const { return m_open; }
    void close();
    void open();
    // Completes at once while the gate is open, else when it opens.
    QCoro::Task<> passed();

signals:
    void opened();

private:
    bool m_open;
};
