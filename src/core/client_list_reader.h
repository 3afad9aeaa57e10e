#pragma once

#include "core/app_clients.h"

#include <QList>
#include <QString>

// The clients under "clients" of the all-clients answer, read from its JSON text in one pass
// straight into records, without building the answer's tree first: the clients' member order
// does not matter, and a firm's list can be long. The rules are parseClients' (one bad element
// rejects the whole list, with the same error); malformed text fails as json::parse does.
QList<Client> readClients(const QString& allClientsText);
