/*
 * Declares the Google Drive connector; all its behaviour comes from ServiceAuthHandler.
 */
#pragma once

#include "datasources/service_auth_handler.h"

// The Google Drive connector.
class GoogleDriveHandler : public ServiceAuthHandler {
public:
    GoogleDriveHandler(AuthProvider& authProvider, HandlerServices services);
};
