#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's headless reminder mode: started by the user's service manager at the moment a
// reminder is due (the program itself may have ended long before), it shows the notification
// and exits. The body travels in one argument, base64url-encoded, so that no character of it
// can be read as an option, a variable or a specifier on the way.
namespace reminder_mode {

inline const QString kOption = QStringLiteral("--show-reminder");
// Longer bodies are refused: the reminders are a sentence or two.
constexpr qsizetype kMaxBodyLength = 2000;

// The arguments that start the mode with this body.
QStringList argumentsFor(const QString& body);
// The body that the arguments (without the program's name) carry; nothing when they do not ask
// for the mode or do not carry a readable body.
std::optional<QString> bodyFrom(const QStringList& arguments);

// Whether the command line asks for the mode.
bool isRequested(int argc, char** argv);
// Shows the reminder and returns the exit code: 0 when the notification service took it.
int run(int argc, char** argv);

} // namespace reminder_mode
