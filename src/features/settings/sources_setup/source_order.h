#pragma once

#include <QString>

#include <memory>
#include <vector>

class DataSourceHandler;

namespace source_order {

// Connected sources first; on each side by display name compared in lower case.
void sortHandlers(std::vector<std::unique_ptr<DataSourceHandler>>& handlers);

// The settings page of a source, with "authStarted=true" and "guide=true" when asked for.
QString sourceSettingsPath(const QString& key, bool authStarted, bool guide);

} // namespace source_order
