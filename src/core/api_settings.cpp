/*
 * Keeps one process-wide ApiSettings, built from the build-time constants on first use. A
 * ScopedApiSettings swaps in its own settings and puts the previous ones back when destroyed, so
 * nested scopes must end in reverse order.
 */
#include "core/api_settings.h"

#include "build_config.h"

namespace {
ApiSettings& currentSettings() {
    static ApiSettings settings = ApiSettings::fromBuild();
    return settings;
}
} // namespace

ApiSettings ApiSettings::fromBuild() {
    return {QString::fromLatin1(build_config::kBaseUrl), QByteArray(build_config::kApiToken),
            QByteArray(build_config::kExecuteLevel), QByteArray(build_config::kRequestKey)};
}

const ApiSettings& ApiSettings::current() {
    return currentSettings();
}

ScopedApiSettings::ScopedApiSettings(ApiSettings settings)
    : m_previous(currentSettings()) {
    currentSettings() = std::move(settings);
}

ScopedApiSettings::~ScopedApiSettings() {
    currentSettings() = std::move(m_previous);
}
