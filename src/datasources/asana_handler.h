/*
 * Declares the Asana connector, a ServiceAuthHandler set up entirely through its constructor.
 */
#pragma once

#include "datasources/service_auth_handler.h"

// The Asana connector.
class AsanaHandler : public ServiceAuthHandler {
public:
    AsanaHandler(AuthProvider& authProvider, HandlerServices services);
};
