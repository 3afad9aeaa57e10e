#pragma once

#include "core/json.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

class QWidget;

// Hands chosen files to the service's SharePoint cache on behalf of a screen that moves on at
// once. It belongs to the window, not the screen, and ends itself with the request; a refusal
// (a failure, or the service's answer 400) is told in the popup "Add to Cache Failed" on
// whatever screen the window shows then.
class CacheSubmission : public QObject {
    Q_OBJECT

public:
    static inline const QString kFailedTitle = QStringLiteral("Add to Cache Failed");

    // Starts sending; the object deletes itself when the answer has been dealt with.
    static CacheSubmission* start(QWidget* window, QString token, Json files);

signals:
    void finished(bool accepted);

private:
    CacheSubmission(QWidget* window);
    QCoro::Task<> run(QString token, Json files);

    QPointer<QWidget> m_window;
};
