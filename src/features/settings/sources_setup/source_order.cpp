/*
 * Orders the source handlers for display and builds the route to a source's settings page.
 */
#include "features/settings/sources_setup/source_order.h"

#include "datasources/data_source_handler.h"

#include <QStringList>

#include <algorithm>

namespace source_order {

void sortHandlers(std::vector<std::unique_ptr<DataSourceHandler>>& handlers) {
    // Connected sources come first; within each group, names compare case-insensitively, and the
    // stable sort keeps input order for equal names.
    std::stable_sort(handlers.begin(), handlers.end(), [](const auto& a, const auto& b) {
        const bool aConnected = a->status() == SourceStatus::connected;
        const bool bConnected = b->status() == SourceStatus::connected;
        if (aConnected != bConnected)
            return aConnected;
        return a->name().toLower() < b->name().toLower();
    });
}

QString sourceSettingsPath(const QString& key, bool authStarted, bool guide) {
    QString path;
    // SharePoint and Google Drive have pages of their own; every other key goes under "/source/".
    if (key == QLatin1String("sharepoint") || key == QLatin1String("google-drive"))
        path = QStringLiteral("/settings/sources-setup/") + key;
    else
        path = QStringLiteral("/settings/sources-setup/source/") + key;
    QStringList query;
    if (authStarted)
        query.append(QStringLiteral("authStarted=true"));
    if (guide)
        query.append(QStringLiteral("guide=true"));
    // Key "x" with both flags set gives
    // "/settings/sources-setup/source/x?authStarted=true&guide=true".
    if (!query.isEmpty())
        path += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return path;
}

} // namespace source_order
