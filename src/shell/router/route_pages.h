#pragma once

#include "shell/router/route_match.h"

class AppRouter;
class QWidget;

namespace route_pages {

// Builds the screen of a matched route. Each page receives its inputs from the match. Defined
// with the route-to-screen table by the composition root, which alone knows the screens: the
// router never includes them.
QWidget* buildPage(const RouteMatch& match, AppRouter& router);

} // namespace route_pages
