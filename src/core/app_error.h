#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of every failure the program raises. Screens show text(); what() exists for logs of
// unexpected failures and for std::exception handlers.
class AppError : public std::exception {
public:
    virtual QString text() const = 0;
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

// A failure reported by the service or decided by a routine. Its text form is "Exception: " +
// message; callers look for status codes inside it ("404", "409").
class ApiException : public AppError {
public:
    explicit ApiException(QString message)
        : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }
    QString text() const override { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

// The connection itself failed (refused, name resolution, TLS, redirect loop). Keeps the
// network layer's own text, without the "Exception: " prefix.
class TransportError : public AppError {
public:
    explicit TransportError(QString text)
        : m_text(std::move(text)) {}
    QString text() const override { return m_text; }

private:
    QString m_text;
};

// Data of the wrong form: a body that is not JSON, a member of the wrong type, a form field
// without a value.
class DataError : public AppError {
public:
    explicit DataError(QString text)
        : m_text(std::move(text)) {}
    QString text() const override { return m_text; }

private:
    QString m_text;
};

// Whether a failure is one a screen tells its user about: the service's refusal (ApiException)
// or a failed connection (TransportError). Any other failure, such as an answer of an
// unexpected shape, is written to stderr with the context and gets no message of its own.
bool isServiceOrConnectionFailure(const std::exception_ptr& failure, const char* context);
