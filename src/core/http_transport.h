#pragma once

#include "core/api_request.h"

#include <qcorotask.h>

// Sends one request to the service and reads the whole response. Statuses are left to the
// routines; only a failed connection raises (TransportError).
//
// Redirects are never followed automatically: a redirect answer to anything but GET reaches
// the caller, and a GET follows a redirect only within the same origin, so credentials never
// travel to another host.
QCoro::Task<ApiResponse> performRequest(ApiRequest request);
