/*
 * Runs one program through QProcess, with the same timeout for starting and for finishing, and
 * reports the exit status, the exit code and the standard error.
 */
#include "shell/notifications/process_runner.h"

#include <QProcess>

#include <qcoroprocess.h>

#include <memory>

QCoro::Task<ProcessRunner::Result> QProcessRunner::run(QString program, QStringList arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input is the null device, so a program that reads it gets end of file instead of
    // waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    Result result;
    // A program that fails to start returns the default result: not finished, exit code -1.
    if (!co_await qCoro(process.get()).start(program, arguments, QIODevice::ReadOnly, m_timeout))
        co_return result;
    const bool ended = co_await qCoro(process.get()).waitForFinished(m_timeout);
    // A program that ended before the wait began counts as ended too.
    if (!ended && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
        co_return result;
    }
    result.finished = process->exitStatus() == QProcess::NormalExit;
    result.exitCode = process->exitCode();
    result.errorOutput = process->readAllStandardError();
    co_return result;
}
