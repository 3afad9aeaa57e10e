#pragma once

#include "support/fake_service.h"

#include <QThread>

#include <functional>

// The fake REST service on a thread of its own, so that the interface thread's clock holds only
// the program's work: the service's copies of a large answer and their writing to the socket
// run elsewhere. Its routes are set on its thread before it is reachable.
class ServiceThread {
public:
    explicit ServiceThread(std::function<void(FakeService&)> routes);
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    ApiSettings apiSettings() const { return m_settings; }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    FakeService* m_service = nullptr;
    ApiSettings m_settings;
};
