/*
 * Declares the Dropbox connector, which only supplies its description.
 */
#pragma once

#include "datasources/service_auth_handler.h"

// The Dropbox connector.
class DropboxHandler : public ServiceAuthHandler {
public:
    DropboxHandler(AuthProvider& authProvider, HandlerServices services);
};
