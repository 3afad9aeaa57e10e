/*
 * Carries a reminder's text through a command line and shows it headlessly. argumentsFor encodes
 * the body into the option plus one base64url argument, and bodyFrom reverses that. bodyFrom
 * refuses anything but exactly that pair, valid base64url, valid UTF-8, non-empty and within
 * kMaxBodyLength. run builds a bare Qt application, decodes its own arguments and, on success,
 * starts show from the event loop. show awaits the desktop notification and ends the loop with 0
 * or 1; a bad command line returns 2 without entering the loop.
 */
#include "shell/notifications/reminder_mode.h"

#include "core/app_error.h"
#include "shell/notifications/desktop_notifier.h"
#include "shell/notifications/notification_service.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace reminder_mode {

namespace {

// The URL-safe alphabet without padding keeps '+', '/' and '=' out of the argument.
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Takes the body by value so the coroutine frame holds its own copy once the timer's lambda has
// returned; either error kind is reported on stderr and leaves the exit code at 1.
QCoro::Task<> show(QString body) {
    int exitCode = 1;
    try {
        co_await DesktopNotifier().notify(NotificationService::kTitle, std::move(body));
        exitCode = 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "The reminder could not be shown: %s\n", qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The reminder could not be shown: %s\n", e.what());
    }
    // Every path ends the loop here, so the exec in run returns this code.
    QCoreApplication::exit(exitCode);
}

} // namespace

QStringList argumentsFor(const QString& body) {
    // Encodes the UTF-8 bytes so any character survives; the Latin-1 conversion loses nothing
    // because base64url output is plain ASCII.
    return {kOption, QString::fromLatin1(body.toUtf8().toBase64(kEncoding))};
}

std::optional<QString> bodyFrom(const QStringList& arguments) {
    if (arguments.size() != 2 || arguments[0] != kOption)
        return std::nullopt;
    // AbortOnBase64DecodingErrors makes a stray character fail the whole decode instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        arguments[1].toLatin1(), kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // A stateless decoder sees the bytes as one complete chunk, so hasError reports any invalid or
    // truncated UTF-8 sequence and the body is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString body = utf8(*decoded);
    if (utf8.hasError() || body.isEmpty() || body.size() > kMaxBodyLength)
        return std::nullopt;
    return body;
}

// Looks only at the first argument; run validates the rest and reports misuse.
bool isRequested(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], "--show-reminder") == 0;
}

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ask Wembra AI"));
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name so that bodyFrom sees exactly the option and the encoded text.
    arguments.removeFirst();
    const std::optional<QString> body = bodyFrom(arguments);
    if (!body) {
        std::fprintf(stderr, "Usage: ask-wembra-ai --show-reminder TEXT (UTF-8, base64url)\n");
        return 2;
    }
    // The task ends the event loop itself, with its exit code.
    QTimer::singleShot(0, &app, [&body] { (void)show(*body); });
    // Returns the code that show passes to QCoreApplication::exit.
    return QCoreApplication::exec();
}

} // namespace reminder_mode
