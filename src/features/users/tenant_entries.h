#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <optional>

class QWidget;

// How the accounting tenants the service lists read, by data-source keyword: Xero
// organisations by "tenant_name" and "tenant_id", QuickBooks companies by "company_name" and
// "realm_id". Values of any type are read as text; a missing id is the empty text.
namespace tenant_entries {
QString name(const QString& keyword, const Json& tenant);
QString id(const QString& keyword, const Json& tenant);
// "Xero" or "QuickBooks".
QString sourceName(const QString& keyword);
// The tenants of each source, listed one after the other, in the order of the keywords;
// nothing when a list could not be had.
QCoro::Task<std::optional<QList<Json>>> fetch(QString token, QStringList keywords);
// The notice shown over `page` when the tenants could not be listed.
void showFetchFailure(QWidget* page);
} // namespace tenant_entries
