/*
 * Holds the program's sign-in state: the token, the remember-me flag and the welcome flag in the
 * secure store, and the user, role, data-source and company details fetched with the token.
 * Construction starts _initAuthState, which restores a remembered token that has not expired and
 * loads the details. login stores a new token before loading the details, and logout removes both
 * stored entries before clearing the state. Most coroutines check a QPointer to the provider after
 * each wait, and fetchUserDetails also drops answers whose token is no longer current.
 * finishLoading clears m_isLoading only while no sign-out is running.
 */
#include "providers/auth_provider.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/jwt.h"
#include "core/keychain_secure_store.h"
#include "core/reminder_scheduler.h"
#include "core/secure_store.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"

#include <QPointer>

#include <exception>

namespace {

const QString kTokenKey = QStringLiteral("jwt_token");
const QString kRememberMeKey = QStringLiteral("remember_me");
const QString kWelcomeSeenKey = QStringLiteral("welcome_seen");
// Flags are stored as the text "true"; any other stored value, or none, reads as false.
const QString kTrue = QStringLiteral("true");

// A member that must be an object when present; null counts as absent.
std::optional<Json> optionalObject(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return json::requireObject(*it);
}

template <typename T> bool hasType(const Json& value);
template <> bool hasType<qint64>(const Json& value) {
    return value.is_number_integer();
}
template <> bool hasType<bool>(const Json& value) {
    return value.is_boolean();
}
template <> bool hasType<std::string>(const Json& value) {
    return value.is_string();
}

// A member of the given type, or nothing when it is missing or null.
template <typename T> std::optional<T> optionalOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A present value of the wrong type is an error rather than absent: "is_initial": "yes" throws
    // DataError instead of giving nothing.
    if (!hasType<T>(*it))
        throw DataError(
            QStringLiteral("TypeError: \"%1\" has the wrong type").arg(QLatin1String(key)));
    return it->get<T>();
}

} // namespace

AuthProvider::AuthProvider(Services services, QObject* parent)
    : QObject(parent)
    , m_store(services.store)
    , m_clock(services.clock)
    , m_scheduler(services.scheduler) {
    // The restore starts at once, detached, and the provider reports loading until it ends.
    startDetached(_initAuthState(), "Restoring the sign-in failed");
}

AuthProvider::~AuthProvider() = default;

AuthProvider& AuthProvider::instance() {
    static AuthProvider provider(
        {KeychainSecureStore::instance(), Clock::system(), ReminderScheduler::program()});
    return provider;
}

void AuthProvider::finishLoading() {
    // While a sign-out is running, the loading flag stays up, and that sign-out clears it when it
    // ends.
    if (m_signOutsRunning == 0)
        m_isLoading = false;
    emit changed();
}

// Every coroutine below checks `self` after each wait: the provider may be destroyed while a
// store operation or a request is still under way, and its tail must then do nothing.

QCoro::Task<> AuthProvider::_initAuthState() {
    const QPointer<AuthProvider> self(this);
    m_isLoading = true;
    emit changed();
    try {
        const auto remember = co_await m_store.read(kRememberMeKey);
        if (!self)
            co_return;
        const auto welcome = co_await m_store.read(kWelcomeSeenKey);
        if (!self)
            co_return;
        m_rememberMe = remember == kTrue;
        m_welcomeSeen = welcome == kTrue;
        if (m_rememberMe) {
            const auto token = co_await m_store.read(kTokenKey);
            if (!self)
                co_return;
            // A token is kept only if its integer exp claim is later than now in seconds: exp 1000
            // restores it at 999 and drops it at 1000.
            const auto expiry = token ? jwt::integerClaim(*token, "exp") : std::nullopt;
            if (expiry && m_clock.now().toSecsSinceEpoch() < *expiry) {
                m_jwtToken = token;
                co_await fetchUserDetails();
            } else {
                // An expired or unreadable token is removed together with the remember-me entry,
                // so the next start does not try it again; the welcome flag is kept.
                co_await m_store.remove(kTokenKey);
                if (!self)
                    co_return;
                co_await m_store.remove(kRememberMeKey);
            }
            if (!self)
                co_return;
        }
    } catch (...) {
        if (!self)
            co_return;
        // Loading still ends on failure, and the error is then rethrown to the caller.
        finishLoading();
        throw;
    }
    finishLoading();
}

QCoro::Task<> AuthProvider::login(QString token, bool rememberMe) {
    const QPointer<AuthProvider> self(this);
    m_isLoading = true;
    m_rememberMe = rememberMe;
    try {
        // The token becomes current only after both writes succeed; if either throws, m_jwtToken
        // is unchanged, but m_rememberMe already holds the new choice.
        co_await m_store.write(kTokenKey, token);
        if (!self)
            co_return;
        co_await m_store.write(kRememberMeKey, rememberMe ? kTrue : QStringLiteral("false"));
        if (!self)
            co_return;
        m_jwtToken = token;
        emit changed();
        co_await fetchUserDetails();
        if (!self)
            co_return;
    } catch (...) {
        if (self)
            finishLoading();
        throw;
    }
    finishLoading();
}

QCoro::Task<> AuthProvider::logout() {
    const QPointer<AuthProvider> self(this);
    // The counter keeps loading up across overlapping sign-outs until the last one ends.
    ++m_signOutsRunning;
    m_isLoading = true;
    emit changed();

    // Both entries are attempted; the sign-out itself happens even when the store fails, or the
    // splash page would stay up for good. What the store could not remove it keeps from use.
    bool kept = false;
    // Each key is removed on its own, so a failure on one still lets the other be removed.
    for (const QString& key : {kTokenKey, kRememberMeKey}) {
        try {
            co_await m_store.remove(key);
        } catch (...) {
            kept = true;
        }
        if (!self)
            co_return;
    }

    --m_signOutsRunning;
    m_jwtToken.reset();
    m_rememberMe = false;
    // With two sign-outs running, the first to end leaves the count at 1 and loading up; the
    // second clears it.
    m_isLoading = m_signOutsRunning > 0;
    emit changed();
    if (kept)
        emit storedSignInKept();
}

void AuthProvider::startLogout() {
    startDetached(logout(), "Sign-out");
}

QCoro::Task<> AuthProvider::fetchUserDetails() {
    // Without a token, the restore is started again instead of loading, and changed is emitted at
    // once.
    if (!m_jwtToken) {
        startDetached(_initAuthState(), "Restoring the sign-in failed");
        emit changed();
        co_return;
    }

    // A load applies its results only while its provider lives and its token is still the
    // current one: a late answer for a previous user must not overwrite the current user's state.
    const QPointer<AuthProvider> self(this);
    const QString token = *m_jwtToken;
    // The token is copied before the first wait, so a login or logout in between makes every later
    // step of this load stale.
    const auto stale = [this, &self, &token] {
        return !self || m_jwtToken != token;
    };
    try {
        const Json profile = co_await wembra_ai_handler::getProfileDetails(token);
        if (stale())
            co_return;
        const User user = User::fromJson(profile);
        m_user = user;
        m_userType = user.role;

        if (user.role == UserType::client) {
            const Json sources = co_await wembra_ai_handler::getClientConnectedSources(token);
            if (stale())
                co_return;
            m_sourceAuthorisations = optionalObject(sources, "datasource_auth");
        }

        const auto issuedAt = jwt::integerClaim(token, "iat");
        if (!issuedAt)
            throw DataError(QStringLiteral("The token has no issue time"));
        // When resetJWT answers true for the token's issue time, the user is signed out and
        // nothing more is loaded.
        if (user.resetJWT(*issuedAt)) {
            startLogout();
            co_return;
        }

        m_leadOfTenant = user.tenantLead;
        // Lead details are fetched for tenant leads and for agents only.
        if (m_leadOfTenant || user.role == UserType::agent) {
            const Json details = co_await wembra_ai_handler::getLeadDetails(token);
            if (stale())
                co_return;
            applyLeadDetails(details);
        }
    } catch (const std::exception&) {
        if (!stale())
            startLogout();
        co_return;
    }

    // Scheduling runs only after a complete load, with whatever source authorisations the load
    // left.
    co_await m_scheduler.scheduleNextNotification(m_sourceAuthorisations);
    if (!self)
        co_return;
    emit changed();
}

void AuthProvider::applyLeadDetails(const Json& details) {
    // Everything is read before anything is set, so a malformed answer changes nothing.
    const Json& contact = json::requireObject(json::requireMember(details, "contact"));
    const Json& address = json::requireObject(json::requireMember(details, "address"));
    const Json& onboarding = json::requireObject(json::requireMember(details, "onboarding_jobs"));
    const Json& tenant = json::requireObject(json::requireMember(details, "tenant"));
    // A missing member gives null, so the company object always has every field, some of them
    // null.
    const auto value = [](const Json& object, const char* key) {
        return object.value(key, Json());
    };

    Json company = Json::object();
    company["company_name"] = value(details, "company_name");
    company["contact_first_name"] = value(contact, "first_name");
    company["contact_last_name"] = value(contact, "last_name");
    company["contact_mobile"] = value(contact, "mobile");
    company["address_line_1"] = value(address, "line_1");
    company["address_line_2"] = value(address, "line_2");
    company["address_line_3"] = value(address, "line_3");
    company["postal_code"] = value(address, "postal_code");
    company["customer_website"] = value(details, "www");

    auto sources = optionalObject(details, "datasource_auth");
    const auto unpermitted = optionalOf<qint64>(details, "users_with_no_permissions");
    const auto uuid = optionalOf<std::string>(tenant, "uuid");
    const auto initial = optionalOf<bool>(details, "is_initial");

    m_sourceAuthorisations = std::move(sources);
    m_companyDetails = std::move(company);
    // Only the boolean true counts: a string "true" or the number 1 reads as false.
    m_dataSourcesConnected = value(onboarding, "datasource_connections") == Json(true);
    m_profileComplete = value(details, "profile_complete") == Json(true);
    m_unpermittedUserCount = unpermitted;
    m_tenantUuid = uuid ? std::optional<QString>(json::toQString(*uuid)) : std::nullopt;
    m_tenantSetupPending = initial;
}

void AuthProvider::markDataSourcesConnected() {
    // The flag is set at once, without waiting for the reload; for leads and agents, the reload's
    // answer then sets it again from the server.
    startDetached(fetchUserDetails(), "Loading the user's details failed");
    m_dataSourcesConnected = true;
    emit changed();
}

void AuthProvider::markProfileComplete() {
    startDetached(fetchUserDetails(), "Loading the user's details failed");
    m_profileComplete = true;
    emit changed();
}

void AuthProvider::checkUserSetupComplete() {
    startDetached(fetchUserDetails(), "Loading the user's details failed");
}

QCoro::Task<> AuthProvider::markWelcomeAsSeen() {
    // The flag changes in memory before the store write completes.
    m_welcomeSeen = true;
    co_await m_store.write(kWelcomeSeenKey, kTrue);
}

void AuthProvider::markInitStateNotified() {
    m_initStateNotified = true;
}

QCoro::Task<> AuthProvider::updateDatasourceAuth() {
    // Without a token, it throws before any request is made.
    if (!m_jwtToken)
        throw ApiException(QStringLiteral("Not Authenticated"));
    const QPointer<AuthProvider> self(this);
    const QString token = *m_jwtToken;
    Json result;
    // Leads read their sources from the lead details; every other role reads them from the
    // connected sources.
    if (m_userType == UserType::lead)
        result = co_await wembra_ai_handler::getLeadDetails(token);
    else
        result = co_await wembra_ai_handler::getClientConnectedSources(token);
    if (!self)
        co_return;
    auto sources = optionalObject(result, "datasource_auth");
    // The answer is applied only if the token is still the one it was requested with.
    if (m_jwtToken == token)
        m_sourceAuthorisations = std::move(sources);
}
