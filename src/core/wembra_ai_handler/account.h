#pragma once

#include <QString>

#include <qcorotask.h>

// The account routines that run without a signed-in user (password reset, verification of a new
// account), and the greeting shown after sign-in.
namespace wembra_ai_handler {

// Asks the service to e-mail a reset code; the service's message.
QCoro::Task<QString> initResetPassword(QString email);
// Sets the new password with the e-mailed code; the service's message.
QCoro::Task<QString> finishResetPassword(QString email, QString code, QString password);
// Confirms a newly registered account with the code from its e-mail; the service's message.
QCoro::Task<QString> verifyATenant(QString email, QString code);
// The text of the day, without surrounding blanks. Every failure has one of two fixed texts.
QCoro::Task<QString> fetchGreeting(QString token);

} // namespace wembra_ai_handler
