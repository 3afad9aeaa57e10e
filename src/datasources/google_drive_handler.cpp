#include "datasources/google_drive_handler.h"

// Google Drive's address is asked for by its route key "google-drive", while disconnect sends its
// authorization key "google_drive".
GoogleDriveHandler::GoogleDriveHandler(AuthProvider& authProvider, HandlerServices services)
    : ServiceAuthHandler(
          {QStringLiteral("Google Drive"), QStringLiteral("assets/logos_svg/GoogleDrive.svg"),
           QStringLiteral("google-drive"), QStringLiteral("google_drive"), QString()},
          authProvider, std::move(services)) {}
