/*
 * Runs FakeService on its own QThread. The constructor creates the service and applies its routes
 * on that thread and blocks until they are done. The destructor deletes the service and its
 * context there before stopping the thread.
 */
#include "service_thread.h"

ServiceThread::ServiceThread(std::function<void(FakeService&)> routes) {
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // Capturing routes by reference holds only because BlockingQueuedConnection waits until the
    // lambda has run.
    QMetaObject::invokeMethod(
        m_context,
        [this, &routes] {
            m_service = new FakeService;
            routes(*m_service);
            m_settings = m_service->apiSettings();
        },
        Qt::BlockingQueuedConnection);
    if (!m_service->isListening())
        qFatal("The fake service is not listening");
}

ServiceThread::~ServiceThread() {
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_service;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
