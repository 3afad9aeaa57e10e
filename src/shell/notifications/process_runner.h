#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>

// Runs a program with an argument list (never through a shell) and reports how it ended.
class ProcessRunner {
public:
    struct Result {
        bool finished = false; // started and ended on its own within the time allowed
        int exitCode = -1;
        QByteArray errorOutput;

        bool succeeded() const { return finished && exitCode == 0; }
    };

    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<Result> run(QString program, QStringList arguments) = 0;
};

// The real runner: a QProcess that is killed when it runs longer than the time allowed.
class QProcessRunner : public ProcessRunner {
public:
    explicit QProcessRunner(std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : m_timeout(timeout) {}

    QCoro::Task<Result> run(QString program, QStringList arguments) override;

private:
    std::chrono::milliseconds m_timeout;
};
