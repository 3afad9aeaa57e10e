/*
 * Builds the page widget for a matched route from one table of rows. Each row pairs a route name
 * with a builder function and marks whether the builder needs the router's sign-in provider.
 * buildPage() finds the row by name and calls its builder with the match and the router. Builders
 * read path parameters, query flags and the router's providers and services. A route with no row,
 * or a row marked read when the router has no sign-in provider, gets the placeholder page instead,
 * so builders that call auth() never meet a null provider.
 */
#include "shell/router/route_pages.h"

#include "features/auth/login_page.h"
#include "features/auth/reset_password_cont.h"
#include "features/auth/reset_password_start.h"
#include "features/auth/verify_account_page.h"
#include "features/chat/page/chat_page.h"
#include "features/mini_chat/logo_button_page.h"
#include "features/mini_chat/tray_mini_chat_page.h"
#include "features/settings/cache_status/cache_status_screen.h"
#include "features/settings/company_profile/company_profile_page.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "features/settings/reset_password/reset_password_cont_internal.h"
#include "features/settings/reset_password/reset_password_start_internal.h"
#include "features/settings/settings_page.h"
#include "features/settings/setup_guide/setup_guide_page.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/google_drive_file_picker_page.h"
#include "features/settings/sources_setup/multi_tenant_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_file_browser_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"
#include "features/settings/sources_setup/sources_setup_page.h"
#include "features/users/client_management_page.h"
#include "features/users/permissions/user_permissions_page.h"
#include "features/users/user_setup_page.h"
#include "shell/pages/placeholder_page.h"
#include "shell/router/app_router.h"
#include "shell/splash/splash_screen_page.h"

#include <algorithm>
#include <iterator>

namespace route_pages {

namespace {

using Match = const RouteMatch&;

// Whether a screen reads the router's sign-in state; a router made without one (a test's)
// shows the placeholder in its place.
enum class SignIn { unused, read };

// One row holds the route name compared with the match's name, the sign-in mark and a plain
// function pointer, which the capture-free lambdas in the table convert to.
struct Screen {
    const char* route;
    SignIn signIn;
    QWidget* (*build)(Match match, AppRouter& router);
};

// Dereferences the provider without a check. Only builders of rows marked read call it, and
// buildPage() runs those only when the provider exists.
AuthProvider& auth(AppRouter& router) {
    return *router.authProvider();
}

// Reads the named path parameter, such as the key of dataSourceSettings or the clientId of
// clientManagement.
QString path(Match match, const char* key) {
    return match.pathParameter(QString::fromLatin1(key));
}

// Whether the named query flag is set on the match; the builders use it for "guide" and
// "authStarted".
bool flag(Match match, const char* key) {
    return match.queryFlag(QString::fromLatin1(key));
}

// The three source settings routes share this builder and differ only in the source key.
// dataSourceSettings takes the key from the path, while sharepointSettings and googleDriveSettings
// fix it. Both query flags are passed on each time.
QWidget* sourceSettings(Match match, AppRouter& router, const QString& key) {
    return new DataSourceSettingsPage(auth(router), router, key, flag(match, "authStarted"),
                                      flag(match, "guide"), router.handlerServices());
}

using enum SignIn;

// The screen of each route of the route table, by its name: a new screen is one row. The
// router declares buildPage() and the composition root defines it here, being the one place
// that knows every screen.
const Screen kScreens[] = {
    {"splash", unused,
     [](Match, AppRouter&) -> QWidget* {
         return new SplashScreenPage;
     }},
    {"trayChat", read,
     [](Match, AppRouter& r) -> QWidget* {
         // Marked read though it uses only the chat provider, so a router without sign-in shows
         // the placeholder here too.
         return new TrayMiniChatPage(r.chatProvider());
     }},
    {"logo", unused,
     [](Match, AppRouter&) -> QWidget* {
         return new LogoButtonPage;
     }},
    {"login", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new LoginPage(auth(r), r);
     }},
    {"forgotPassword", unused,
     [](Match, AppRouter& r) -> QWidget* {
         return new ResetPasswordStart(r);
     }},
    {"forgotPasswordContinue", unused,
     [](Match m, AppRouter& r) -> QWidget* {
         // A missing email query parameter becomes an empty string rather than stopping the build.
         return new ResetPasswordCont(m.queryParameter(QStringLiteral("email")).value_or(QString()),
                                      r);
     }},
    {"verifyAccount", unused,
     [](Match, AppRouter& r) -> QWidget* {
         return new VerifyAccountPage(r);
     }},
    {"chat", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new ChatPage(r.chatProvider(), auth(r));
     }},
    {"settings", read,
     [](Match m, AppRouter& r) -> QWidget* {
         return new SettingsPage(auth(r), r.chatProvider(), r, flag(m, "guide"));
     }},
    {"companyProfile", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new CompanyProfilePage(auth(r), r);
     }},
    {"setupGuide", unused,
     [](Match, AppRouter& r) -> QWidget* {
         return new SetupGuidePage(r);
     }},
    {"reportsSetup", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new ReportsSetupPage(auth(r), r);
     }},
    {"sourcesSetup", read,
     [](Match m, AppRouter& r) -> QWidget* {
         // guideSource is passed on as the optional it is, so an absent parameter stays apart from
         // an empty one.
         return new SourcesSetupPage(auth(r), r, flag(m, "guide"),
                                     m.queryParameter(QStringLiteral("guideSource")),
                                     r.handlerServices());
     }},
    {"dataSourceSettings", read,
     [](Match m, AppRouter& r) {
         // The source key is whatever the path parameter holds; nothing here checks it.
         return sourceSettings(m, r, path(m, "key"));
     }},
    {"sharepointSettings", read,
     [](Match m, AppRouter& r) {
         return sourceSettings(m, r, QStringLiteral("sharepoint"));
     }},
    {"sharepointSiteAddition", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new SharepointSiteAdditionPage(auth(r), r, r.handlerServices());
     }},
    {"xeroMultiTenant", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new XeroMultiTenantPage(auth(r), r, r.handlerServices());
     }},
    {"qbMultiTenant", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new QBMultiTenantPage(auth(r), r, r.handlerServices());
     }},
    {"googleDriveSettings", read,
     [](Match m, AppRouter& r) {
         return sourceSettings(m, r, QStringLiteral("google-drive"));
     }},
    {"googleDrivePicker", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new GoogleDriveFilePickerPage(auth(r), r, r.handlerServices());
     }},
    {"userSetup", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new UserSetupPage(auth(r), r);
     }},
    {"clientManagement", read,
     [](Match m, AppRouter& r) -> QWidget* {
         return new ClientManagementPage(auth(r), r, path(m, "clientId"));
     }},
    {"userPermissions", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new UserPermissionsPage(auth(r), r);
     }},
    {"cacheStatus", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new CacheStatusScreen(auth(r), r);
     }},
    {"sharepointBrowser", read,
     [](Match, AppRouter& r) -> QWidget* {
         return new SharepointFileBrowserPage(auth(r), r);
     }},
    {"resetPasswordStart", unused,
     [](Match, AppRouter& r) -> QWidget* {
         return new ResetPasswordStartInternal(r);
     }},
    {"resetPasswordContinue", unused,
     [](Match m, AppRouter& r) -> QWidget* {
         // Unlike forgotPasswordContinue, this route takes the email from the path rather than the
         // query, with no fallback.
         return new ResetPasswordContInternal(path(m, "email"), r);
     }},
};

} // namespace

// A linear search by route name. The first row with a matching name wins, so a duplicated name
// would leave the later row unreachable.
QWidget* buildPage(const RouteMatch& match, AppRouter& router) {
    const auto screen =
        std::find_if(std::begin(kScreens), std::end(kScreens), [&match](const Screen& row) {
            return match.name == QLatin1String(row.route);
        });
    // An unknown name falls through to the placeholder. So does any row marked read under a router
    // made without a sign-in provider, for example "chat".
    if (screen == std::end(kScreens) || (screen->signIn == SignIn::read && !router.authProvider()))
        return new PlaceholderPage(match, router);
    // Each call returns a newly allocated widget, never a cached one.
    return screen->build(match, router);
}

} // namespace route_pages
