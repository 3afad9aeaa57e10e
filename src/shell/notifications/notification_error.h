#pragma once

#include "core/app_error.h"

// The platform could not schedule, cancel or show a notification.
class NotificationError : public AppError {
public:
    explicit NotificationError(QString text)
        : m_text(std::move(text)) {}
    QString text() const override { return m_text; }

private:
    QString m_text;
};
