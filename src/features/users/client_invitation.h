#pragma once

#include "core/app_clients.h"

#include <QWidget>

#include <qcorotask.h>

class AuthProvider;

// Sends the client's invitation again and tells the user how it went over the context's
// window; nothing shows when the context has gone meanwhile.
QCoro::Task<> resendClientInvitation(QWidget* context, AuthProvider& auth, Client client);
