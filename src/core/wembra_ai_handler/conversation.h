#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

// Uploading into the conversation, finishing it and rating answers.
namespace wembra_ai_handler {

// The service's object for the uploaded file with "code" set to the status. Statuses of 500
// and above do not fail: they give a fixed object with "code" 500 and a "server_message".
QCoro::Task<Json> uploadFile(QString filePath, QString token);
// Finishes the current conversation; 404 (nothing to finish) counts as done.
QCoro::Task<> resetConversation(QString token);
// Rates an answer: thumb "True" or "False". A missing reason fails before anything is sent.
QCoro::Task<> sendFeedback(QString token, QString messageId, QString thumb,
                           std::optional<QString> reason);

} // namespace wembra_ai_handler
