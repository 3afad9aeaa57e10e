#pragma once

#include "core/json.h"
#include "shell/notifications/notification_category.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The texts and timing of the reminders that invite an idle user back.
namespace reminder_messages {

// The last reminder: after it no other is ever planned.
extern const QString kStopMessage;

// The idle times after the last chat activity at which a reminder is due, shortest first; the
// last one carries the stop message.
const QList<std::chrono::seconds>& idleThresholds();

// The category of a source's authorization key ("xero", "atlassian"); nothing for other keys.
std::optional<NotificationCategory> categoryOf(const QString& authorizationKey);

// The texts of one category, in their stored order.
const QStringList& messagesOf(NotificationCategory category);

// The texts a reminder is drawn from for a source authorization map (only its keys are read, in
// their order): each category met, once, with its texts twice; then the general texts and the
// executive prompts. The last text sent is left out when the pool holds at least two texts.
QStringList messagePool(const Json& sourceMap, const std::optional<QString>& lastBody);

} // namespace reminder_messages
