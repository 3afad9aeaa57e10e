#pragma once

#include "features/chat/charts/dashboard_chart_tile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One message of the conversation. Nothing changes a message once it is in the list.
struct ChatMessage {
    // The service's id of an answer; set for finished answers and file summaries.
    std::optional<QString> messageId;
    // "User" or "assistant"; any other value is drawn like "User".
    QString role;
    QString senderName;
    // Markdown, as received: only the display rewrites it.
    QString text;
    std::optional<QList<DashboardChartTile>> charts;
    // The unchanged texts of the "dash" events that carried the charts, in order of arrival;
    // pinning a chart posts one of them.
    std::optional<QStringList> chartEvents;

    static inline const QString kUserRole = QStringLiteral("User");
    static inline const QString kAssistantRole = QStringLiteral("assistant");

    bool isAssistant() const { return role == kAssistantRole; }
    // Only answers the service knows by id can be rated.
    bool canBeRated() const { return isAssistant() && messageId.has_value(); }
    qsizetype chartCount() const { return charts ? charts->size() : 0; }

    bool operator==(const ChatMessage&) const = default;
};
