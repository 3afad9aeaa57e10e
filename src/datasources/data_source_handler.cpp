#include "datasources/data_source_handler.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/json.h"
#include "core/wembra_ai_handler/datasources.h"
#include "providers/auth_provider.h"

#include <chrono>
#include <exception>

using namespace std::chrono_literals;

DataSourceHandler::DataSourceHandler(Description description, AuthProvider& authProvider,
                                     HandlerServices services)
    : m_description(std::move(description))
    , m_authProvider(authProvider)
    , m_services(std::move(services)) {}

DataSourceHandler::~DataSourceHandler() = default;

void DataSourceHandler::setLoading(bool loading) {
    if (m_onLoading)
        m_onLoading(loading);
}

QCoro::Task<> DataSourceHandler::connect() {
    const auto alive = lifetime();
    const SourceStatus previous = m_status;
    m_status = SourceStatus::authInProgress;
    setLoading(true);
    try {
        const auto tenantUuid = m_authProvider.tenantUuid();
        if (!tenantUuid || tenantUuid->isEmpty())
            throw ApiException(QStringLiteral("The firm's details are not loaded yet. Please "
                                              "try again in a moment."));
        const QUrl address = co_await authorizationAddress(*tenantUuid);
        if (alive.expired())
            co_return;
        m_services.openUrl(address);
    } catch (...) {
        // Nothing opened, so nothing is in progress.
        if (!alive.expired()) {
            m_status = previous;
            setLoading(false);
        }
        throw;
    }
    setLoading(false);
}

QCoro::Task<> DataSourceHandler::reconnect() {
    if (!m_description.reconnectLine.isEmpty())
        m_services.writeLine(m_description.reconnectLine);
    co_await connect();
}

QCoro::Task<> DataSourceHandler::disconnect() {
    const auto alive = lifetime();
    m_status = SourceStatus::notConnected;
    const auto token = m_authProvider.jwtToken();
    if (!token) {
        setLoading(false);
        throw ApiException(QStringLiteral("Not Authenticated"));
    }
    try {
        co_await wembra_ai_handler::disconnectDataSource(*token, m_description.authKey);
    } catch (const AppError& e) {
        if (!alive.expired())
            m_services.writeLine(
                QStringLiteral("Disconnecting %1 failed: %2").arg(m_description.name, e.text()));
    }
    if (!alive.expired())
        setLoading(false);
}

QCoro::Task<> DataSourceHandler::checkStatus() {
    const auto alive = lifetime();
    m_status = SourceStatus::notConnected;
    setLoading(true);
    try {
        co_await m_services.delay(2s);
        if (alive.expired())
            co_return;
        co_await m_authProvider.fetchUserDetails();
        if (alive.expired())
            co_return;
        co_await m_services.delay(1s);
        if (alive.expired())
            co_return;
        m_status = statusFromAuthorisations();
    } catch (...) {
        if (alive.expired())
            throw;
        m_status = SourceStatus::notConnected;
        setLoading(false);
        if (statusFailuresAreQuiet())
            co_return;
        throw;
    }
    setLoading(false);
}

SourceStatus DataSourceHandler::statusFromAuthorisations() {
    const auto& map = m_authProvider.sourceAuthorisations();
    if (!map || !map->is_object())
        return SourceStatus::notConnected;
    const auto entry = map->find(json::toStd(m_description.authKey));
    if (entry == map->end())
        return SourceStatus::notConnected;
    const QString text = json::requireText(*entry, "auth_expiry");
    const auto expiry = parseIso8601(text);
    if (!expiry)
        throw DataError(QStringLiteral("FormatException: Invalid date format ") + text);
    if (*expiry > m_services.clock->now()) {
        m_authProvider.markDataSourcesConnected();
        return SourceStatus::connected;
    }
    return SourceStatus::notConnected;
}

QCoro::Task<QList<TenantInfo>> DataSourceHandler::fetchTenants() {
    co_return QList<TenantInfo>{};
}

QCoro::Task<> DataSourceHandler::removeTenant(QString) {
    co_return;
}

std::optional<QDateTime> DataSourceHandler::authInstant(const AuthProvider& authProvider,
                                                        const char* member) const {
    const auto& map = authProvider.sourceAuthorisations();
    if (!map || !map->is_object())
        return std::nullopt;
    const auto entry = map->find(json::toStd(m_description.authKey));
    if (entry == map->end() || !entry->is_object())
        return std::nullopt;
    const auto text = json::memberTextForm(*entry, member);
    return text ? parseIso8601(*text) : std::nullopt;
}

std::optional<QDateTime> DataSourceHandler::getAuthedDate(const AuthProvider& authProvider) const {
    return authInstant(authProvider, "last_auth");
}

std::optional<QDateTime> DataSourceHandler::getAuthExpiry(const AuthProvider& authProvider) const {
    return authInstant(authProvider, "auth_expiry");
}
