#pragma once

#include <QObject>

// Raised when a client's page changes the firm's clients (a tenancy assigned or removed, the
// client deleted), so that the user setup page kept beneath it does not go on listing them as
// they were.
class ClientsChangedSignal : public QObject {
    Q_OBJECT

signals:
    void changed();
};

// Made on first use.
ClientsChangedSignal& clientsChangedSignal();
void emitClientsChanged();
