#pragma once

#include "datasources/source_status.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One connected account of a source that can hold several (a QuickBooks company, a Xero
// organisation).
struct TenantInfo {
    QString id; // the provider's identifier: QuickBooks realm id, Xero tenant id
    QString name;
    SourceStatus status = SourceStatus::notConnected;
    std::optional<QDateTime> lastAuth; // Xero only
};
