/*
 * Carries out the operations shared by all connectors; each subclass supplies only the
 * authorization address and whether status failures are quiet. connect and checkStatus set the
 * status, raise the loading flag, await their work, then lower the flag. disconnect marks the
 * source notConnected and asks the service to drop it by its authorization key. After awaiting,
 * the operations test the lifetime weak pointer before touching members, so a connector destroyed
 * meanwhile is left alone. Connection state and timestamps come from the provider's authorization
 * map, keyed by the authorization key.
 */
#include "datasources/data_source_handler.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/json.h"
#include "core/wembra_ai_handler/datasources.h"
#include "providers/auth_provider.h"

#include <QPointer>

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

// The operations below keep in their own frame what they need (the platform services, the
// provider, the source's keys), so that they finish their work when the page and its connector
// go while they wait; only the status and onLoading, which belong to the page, are left alone
// then.

QCoro::Task<> DataSourceHandler::connect() {
    // Taken before the first await; once it expires, the connector has been destroyed and its
    // members must not be touched.
    const auto alive = lifetime();
    const HandlerServices services = m_services;
    // Kept so a failed connect restores what it found: a source that was connected stays connected
    // when its address cannot be built.
    const SourceStatus previous = m_status;
    m_status = SourceStatus::authInProgress;
    setLoading(true);
    try {
        const auto tenantUuid = m_authProvider.tenantUuid();
        // A missing or empty tenant identifier fails before any address is asked for, and the
        // catch below restores the status.
        if (!tenantUuid || tenantUuid->isEmpty())
            throw ApiException(QStringLiteral("The firm's details are not loaded yet. Please "
                                              "try again in a moment."));
        const QUrl address = co_await authorizationAddress(*tenantUuid);
        // On success the status stays authInProgress; only the loading flag is lowered below.
        services.openUrl(address);
    } catch (...) {
        // Nothing opened, so nothing is in progress.
        if (!alive.expired()) {
            m_status = previous;
            setLoading(false);
        }
        // Rethrown even when the connector is gone, so the caller still learns why nothing opened.
        throw;
    }
    if (!alive.expired())
        setLoading(false);
}

QCoro::Task<> DataSourceHandler::reconnect() {
    // Written before connecting, so the line appears even when connect then fails.
    if (!m_description.reconnectLine.isEmpty())
        m_services.writeLine(m_description.reconnectLine);
    co_await connect();
}

QCoro::Task<> DataSourceHandler::disconnect() {
    const auto alive = lifetime();
    const HandlerServices services = m_services;
    const QString name = m_description.name;
    // Set before the request and not restored afterwards, because a failed request is only logged.
    m_status = SourceStatus::notConnected;
    const auto token = m_authProvider.jwtToken();
    // No await has run yet, so loading is lowered without checking the lifetime.
    if (!token) {
        setLoading(false);
        throw ApiException(QStringLiteral("Not Authenticated"));
    }
    try {
        co_await wembra_ai_handler::disconnectDataSource(*token, m_description.authKey);
    } catch (const AppError& e) {
        services.writeLine(QStringLiteral("Disconnecting %1 failed: %2").arg(name, e.text()));
    }
    if (!alive.expired())
        setLoading(false);
}

namespace {

// The status the provider's authorization map gives the source now; a malformed entry raises.
SourceStatus statusFromAuthorisations(AuthProvider& authProvider, const QString& authKey,
                                      const Clock& clock) {
    // An absent map, a non-object map or a missing entry all mean notConnected without raising.
    const auto& map = authProvider.sourceAuthorisations();
    if (!map || !map->is_object())
        return SourceStatus::notConnected;
    const auto entry = map->find(json::toStd(authKey));
    if (entry == map->end())
        return SourceStatus::notConnected;
    const QString text = json::requireText(*entry, "auth_expiry");
    const auto expiry = parseIso8601(text);
    if (!expiry)
        throw DataError(QStringLiteral("FormatException: Invalid date format ") + text);
    // Only an expiry strictly later than now counts as connected; an expiry equal to now is
    // already expired. Being connected also sets the provider's data-sources-connected mark.
    if (*expiry > clock.now()) {
        authProvider.markDataSourcesConnected();
        return SourceStatus::connected;
    }
    return SourceStatus::notConnected;
}

} // namespace

QCoro::Task<> DataSourceHandler::checkStatus() {
    const auto alive = lifetime();
    const HandlerServices services = m_services;
    // Unlike the reference member, the QPointer becomes null if the provider is destroyed during
    // the waits.
    const QPointer<AuthProvider> authProvider(&m_authProvider);
    const QString authKey = m_description.authKey;
    // Read up front, while the connector is certainly alive, because the virtual call cannot be
    // made once it is gone.
    const bool quiet = statusFailuresAreQuiet();
    // The status reads notConnected for the whole check, until a result is known.
    m_status = SourceStatus::notConnected;
    setLoading(true);
    try {
        // Fixed waits of 2 s before reloading the details and 1 s after, 3 s in all when the
        // provider is present.
        co_await services.delay(2s);
        // Without the provider (the program is ending) there is nothing to reload or read.
        if (authProvider) {
            co_await authProvider->fetchUserDetails();
            co_await services.delay(1s);
        }
        const SourceStatus status =
            authProvider ? statusFromAuthorisations(*authProvider, authKey, *services.clock)
                         : SourceStatus::notConnected;
        // Only the status write depends on the connector surviving; the provider's connected mark
        // has already been set either way.
        if (!alive.expired())
            m_status = status;
    } catch (...) {
        if (!alive.expired()) {
            m_status = SourceStatus::notConnected;
            setLoading(false);
        }
        // Quiet connectors swallow the failure once the status has been reset; the others rethrow
        // it.
        if (quiet)
            co_return;
        throw;
    }
    if (!alive.expired())
        setLoading(false);
}

// Default for single-tenant sources: an empty list without any request.
QCoro::Task<QList<TenantInfo>> DataSourceHandler::fetchTenants() {
    co_return QList<TenantInfo>{};
}

// Default: nothing to remove, and no request is made.
QCoro::Task<> DataSourceHandler::removeTenant(QString) {
    co_return;
}

// Reads one timestamp member of this source's entry. A missing map, entry or member, or text that
// does not parse, gives nullopt instead of raising, unlike statusFromAuthorisations.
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
