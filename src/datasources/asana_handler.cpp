/*
 * Builds the Asana connector by handing ServiceAuthHandler a fixed descriptor (display name, logo
 * path, two "asana" keys and an empty string), together with the auth provider and services.
 */
#include "datasources/asana_handler.h"

AsanaHandler::AsanaHandler(AuthProvider& authProvider, HandlerServices services)
    : ServiceAuthHandler({QStringLiteral("Asana"), QStringLiteral("assets/logos_svg/Asana.svg"),
                          QStringLiteral("asana"), QStringLiteral("asana"), QString()},
                         authProvider, std::move(services)) {}
