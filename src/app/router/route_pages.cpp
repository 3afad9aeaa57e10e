#include "app/router/route_pages.h"

#include "app/pages/placeholder_page.h"
#include "app/splash/splash_screen_page.h"

namespace route_pages {

QWidget* buildPage(const RouteMatch& match, AppRouter&) {
    if (match.name == QLatin1String("splash"))
        return new SplashScreenPage;
    // Pages still to be built show their route's name; a page without a shell brings its own
    // title bar.
    return new PlaceholderPage(match.name, match.shells.isEmpty());
}

} // namespace route_pages
