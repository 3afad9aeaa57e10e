/*
 * Maps a matched route's name to a newly built page through one chain of name tests, tried in
 * order; the first test that holds returns its page. Each test for a page that needs the router's
 * sign-in provider also requires that provider. A router without one therefore never dereferences
 * a null pointer and falls through to the placeholder instead. Names that no test accepts get the
 * placeholder page.
 */
#include "app/router/route_pages.h"

#include "app/pages/placeholder_page.h"
#include "app/router/app_router.h"
#include "app/splash/splash_screen_page.h"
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

namespace route_pages {

// Each branch compares the name with a Latin-1 literal. Since the names differ, the order of the
// branches does not change the result.
QWidget* buildPage(const RouteMatch& match, AppRouter& router) {
    if (match.name == QLatin1String("splash"))
        return new SplashScreenPage;
    // Under a router without a sign-in provider, "login" skips this branch and ends on the
    // placeholder.
    if (match.name == QLatin1String("login") && router.authProvider())
        return new LoginPage(*router.authProvider(), router);
    if (match.name == QLatin1String("verifyAccount"))
        return new VerifyAccountPage(router);
    if (match.name == QLatin1String("forgotPassword"))
        return new ResetPasswordStart(router);
    // An absent email query parameter becomes an empty string.
    if (match.name == QLatin1String("forgotPasswordContinue"))
        return new ResetPasswordCont(
            match.queryParameter(QStringLiteral("email")).value_or(QString()), router);
    if (match.name == QLatin1String("resetPasswordStart"))
        return new ResetPasswordStartInternal(router);
    if (match.name == QLatin1String("resetPasswordContinue"))
        return new ResetPasswordContInternal(match.pathParameter(QStringLiteral("email")), router);
    // Every branch that dereferences the provider is guarded by the same test on it.
    if (match.name == QLatin1String("chat") && router.authProvider())
        return new ChatPage(router.chatProvider(), *router.authProvider());
    if (match.name == QLatin1String("userSetup") && router.authProvider())
        return new UserSetupPage(*router.authProvider(), router);
    if (match.name == QLatin1String("userPermissions") && router.authProvider())
        return new UserPermissionsPage(*router.authProvider(), router);
    // The client id is read from the path and passed on unchecked.
    if (match.name == QLatin1String("clientManagement") && router.authProvider())
        return new ClientManagementPage(*router.authProvider(), router,
                                        match.pathParameter(QStringLiteral("clientId")));
    if (match.name == QLatin1String("settings") && router.authProvider())
        return new SettingsPage(*router.authProvider(), router.chatProvider(), router,
                                match.queryFlag(QStringLiteral("guide")));
    // Requires the sign-in provider although the page takes only the chat provider, so without
    // sign-in this route shows the placeholder.
    if (match.name == QLatin1String("trayChat") && router.authProvider())
        return new TrayMiniChatPage(router.chatProvider());
    if (match.name == QLatin1String("logo"))
        return new LogoButtonPage;
    // guideSource goes on as an optional, so its absence is kept apart from an empty value.
    if (match.name == QLatin1String("sourcesSetup") && router.authProvider())
        return new SourcesSetupPage(
            *router.authProvider(), router, match.queryFlag(QStringLiteral("guide")),
            match.queryParameter(QStringLiteral("guideSource")), router.handlerServices());
    // Three routes build the same settings page. This one takes the source key from the path, and
    // the next two fix it to sharepoint or google-drive. All three pass the authStarted and guide
    // flags.
    if (match.name == QLatin1String("dataSourceSettings") && router.authProvider())
        return new DataSourceSettingsPage(
            *router.authProvider(), router, match.pathParameter(QStringLiteral("key")),
            match.queryFlag(QStringLiteral("authStarted")),
            match.queryFlag(QStringLiteral("guide")), router.handlerServices());
    if (match.name == QLatin1String("sharepointSettings") && router.authProvider())
        return new DataSourceSettingsPage(
            *router.authProvider(), router, QStringLiteral("sharepoint"),
            match.queryFlag(QStringLiteral("authStarted")),
            match.queryFlag(QStringLiteral("guide")), router.handlerServices());
    if (match.name == QLatin1String("googleDriveSettings") && router.authProvider())
        return new DataSourceSettingsPage(
            *router.authProvider(), router, QStringLiteral("google-drive"),
            match.queryFlag(QStringLiteral("authStarted")),
            match.queryFlag(QStringLiteral("guide")), router.handlerServices());
    if (match.name == QLatin1String("companyProfile") && router.authProvider())
        return new CompanyProfilePage(*router.authProvider(), router);
    // The setup guide, like logo and the password pages, needs no sign-in provider.
    if (match.name == QLatin1String("setupGuide"))
        return new SetupGuidePage(router);
    if (match.name == QLatin1String("reportsSetup") && router.authProvider())
        return new ReportsSetupPage(*router.authProvider(), router);
    // The two multi-tenant pages also take the router's handler services, as do the picker and the
    // site-addition pages.
    if (match.name == QLatin1String("qbMultiTenant") && router.authProvider())
        return new QBMultiTenantPage(*router.authProvider(), router, router.handlerServices());
    if (match.name == QLatin1String("xeroMultiTenant") && router.authProvider())
        return new XeroMultiTenantPage(*router.authProvider(), router, router.handlerServices());
    if (match.name == QLatin1String("googleDrivePicker") && router.authProvider())
        return new GoogleDriveFilePickerPage(*router.authProvider(), router,
                                             router.handlerServices());
    if (match.name == QLatin1String("sharepointSiteAddition") && router.authProvider())
        return new SharepointSiteAdditionPage(*router.authProvider(), router,
                                              router.handlerServices());
    if (match.name == QLatin1String("cacheStatus") && router.authProvider())
        return new CacheStatusScreen(*router.authProvider(), router);
    // After the last test, any remaining name reaches the placeholder below, whether or not it is
    // a known route.
    if (match.name == QLatin1String("sharepointBrowser") && router.authProvider())
        return new SharepointFileBrowserPage(*router.authProvider(), router);
    // Pages still to be built show their route's name; a page without a shell brings its own
    // title bar.
    return new PlaceholderPage(match, router);
}

} // namespace route_pages
