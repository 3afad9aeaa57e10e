#include "datasources/dropbox_handler.h"

// Dropbox uses the service-supplied address; its route and authorization keys are both "dropbox",
// and it has no reconnect line.
DropboxHandler::DropboxHandler(AuthProvider& authProvider, HandlerServices services)
    : ServiceAuthHandler({QStringLiteral("Dropbox"), QStringLiteral("assets/logos_svg/Dropbox.svg"),
                          QStringLiteral("dropbox"), QStringLiteral("dropbox"), QString()},
                         authProvider, std::move(services)) {}
