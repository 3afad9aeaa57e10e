#pragma once

#include <QString>

namespace fonts {

// Registers the Lato faces embedded in the program (once; later calls do nothing).
void registerLato();

// The family name under which the embedded faces are registered.
QString latoFamily();

} // namespace fonts
