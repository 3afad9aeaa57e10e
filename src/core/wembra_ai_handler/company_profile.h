#pragma once

#include "core/json.h"

#include <QString>

#include <qcorotask.h>

namespace wembra_ai_handler {

// Saves the lead's company details and marks the firm's profile complete. The map has the keys
// of AuthProvider::companyDetails; each is sent under its own name except "customer_website",
// which the service calls "www". A key without a text value fails before anything is sent.
QCoro::Task<> updateProfileLead(Json companyDetails, QString token);

} // namespace wembra_ai_handler
