#pragma once

#include "core/app_error.h"

// A caller passed a value the program does not know (for example an unknown source key).
// Screens show the message as it is.
class InvalidArgumentError : public AppError {
public:
    explicit InvalidArgumentError(QString message)
        : m_message(std::move(message)) {}
    QString text() const override { return m_message; }

private:
    QString m_message;
};
