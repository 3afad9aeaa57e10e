#pragma once

#include <QString>

namespace fonts {

// Starts loading the system's font configuration and font lists on a thread of its own, while
// the application object comes up: the first font the program asks for then does not wait for
// it. Called once, early in main().
void loadSystemFontsAhead();

// Registers the Lato faces embedded in the program (once; later calls do nothing).
void registerLato();

// The family name under which the embedded faces are registered.
QString latoFamily();

} // namespace fonts
