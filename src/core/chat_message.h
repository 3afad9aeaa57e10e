#pragma once

#include "core/dashboard_chart_tile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One message of the conversation, as the conversation state makes it; never changed after.
struct ChatMessage {
    std::optional<QString> messageId; // the service's id of a finished answer or file summary
    QString role;                     // "User" or "assistant"; anything else is drawn as "User"
    QString senderName;
    QString text; // markdown
    std::optional<QList<DashboardChartTile>> charts;
    // The unchanged texts of the "dash" events that carried the charts, in order of arrival.
    std::optional<QStringList> chartEvents;

    static inline const QString kUserRole = QStringLiteral("User");
    static inline const QString kAssistantRole = QStringLiteral("assistant");

    bool isAssistant() const { return role == kAssistantRole; }
    // Only finished answers of the assistant can be rated.
    bool canBeRated() const { return isAssistant() && messageId.has_value(); }
    int chartCount() const { return charts ? int(charts->size()) : 0; }

    bool operator==(const ChatMessage&) const = default;
};
