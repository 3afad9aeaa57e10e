#pragma once

#include "datasources/source_status.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// The sentence under a source's status badge and its colour.
struct StatusSentence {
    QString text;
    QColor color;
};

// "2025-03-07 09:05": the instant in local time.
QString formatSourceDate(const QDateTime& instant);

// Expired means that the expiry is known and lies before now.
StatusSentence statusSentence(SourceStatus status, const std::optional<QDateTime>& expiry,
                              const std::optional<QDateTime>& lastAuth, const QDateTime& now);

// The badge's colour and label of a status.
QColor badgeColor(SourceStatus status);
QString badgeLabel(SourceStatus status);
