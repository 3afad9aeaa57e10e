/*
 * Maps a source status to the texts and colours that the status views show. statusSentence picks
 * the sentence under a badge and uses the expiry and last authorization times. badgeColor and
 * badgeLabel give the pill's colour and label. The colour constants are shared, so a status has
 * the same colour in its sentence and in its badge.
 */
#include "features/settings/sources_setup/status_sentence.h"

#include "theme/dark_theme.h"

namespace {
const QColor kRed = QColor::fromRgba(0xFFF44336);
const QColor kBlue = QColor::fromRgba(0xFF2196F3);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QColor kGreen = QColor::fromRgba(0xFF4CAF50);
const QColor kGrey = QColor::fromRgba(0xFF9E9E9E);
} // namespace

QString formatSourceDate(const QDateTime& instant) {
    return instant.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

StatusSentence statusSentence(SourceStatus status, const std::optional<QDateTime>& expiry,
                              const std::optional<QDateTime>& lastAuth, const QDateTime& now) {
    // Expiry equal to now does not count as expired; e.g. expiry 10:00 with now 10:01 does.
    const bool expired = expiry && *expiry < now;
    switch (status) {
    // Only not connected reports an expired authorization; other statuses never show the expiry
    // date.
    case SourceStatus::notConnected: {
        if (expired)
            return {QStringLiteral("Action required: authentication expired on ") +
                        formatSourceDate(*expiry) + QLatin1Char('.'),
                    kRed};
        QColor faint = darkTheme().colors.onSurface;
        faint.setAlpha(180);
        return {QStringLiteral("Not connected yet. Click \"Connect\" to start."), faint};
    }
    case SourceStatus::authInProgress:
        return {QStringLiteral("Finish the connection in your browser (check for a newly opened "
                               "window or tab). Then return here and click Check Connection."),
                kBlue};
    case SourceStatus::needsSetup:
        return {QStringLiteral("Action required: additional setup needed."), kOrange};
    case SourceStatus::connected:
        // The date sentence needs a known, unexpired expiry and a known last authorization;
        // missing either, or a connected source whose expiry has passed, gets the plain sentence.
        if (expiry && !expired && lastAuth)
            return {QStringLiteral("Connection is still valid. Auth was last updated on ") +
                        formatSourceDate(*lastAuth) + QLatin1Char('.'),
                    kGreen};
        return {QStringLiteral("Connection is still valid."), kGreen};
    case SourceStatus::disabled:
        return {QStringLiteral("This data source is disabled."), kGrey};
    }
    // Reached only for a value outside the enum: empty text and a default colour.
    return {};
}

QColor badgeColor(SourceStatus status) {
    switch (status) {
    case SourceStatus::notConnected:
        return Qt::white;
    case SourceStatus::authInProgress:
        return kBlue;
    case SourceStatus::needsSetup:
        return kOrange;
    case SourceStatus::connected:
        return kGreen;
    case SourceStatus::disabled:
        return kGrey;
    }
    // Same fallback as not connected for a value outside the enum.
    return Qt::white;
}

QString badgeLabel(SourceStatus status) {
    switch (status) {
    case SourceStatus::notConnected:
        return QStringLiteral("Not connected");
    case SourceStatus::authInProgress:
        return QStringLiteral("Authentication started");
    case SourceStatus::needsSetup:
        return QStringLiteral("Needs setup");
    case SourceStatus::connected:
        return QStringLiteral("Connected");
    case SourceStatus::disabled:
        return QStringLiteral("Disabled");
    }
    return {};
}
