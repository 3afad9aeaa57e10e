#pragma once

#include "components/box_shadow.h"

#include <QList>
#include <QMargins>

// The soft shadows under a surface raised to one of the elevations the screens use (1 or 8),
// in the theme's shadow colour (black when the theme has none): three layers, a close dark one,
// a wider one and a faint ambient one, as the usual Material shadows are built.
QList<BoxShadow> elevationShadows(int elevation);

// How far the shadows of an elevation reach outside their box on each side.
QMargins elevationReach(int elevation);
