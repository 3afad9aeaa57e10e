/*
 * One function-local static signal object, made on first call, which emitClientsChanged raises.
 */
#include "features/users/clients_changed_signal.h"

ClientsChangedSignal& clientsChangedSignal() {
    static ClientsChangedSignal signal;
    return signal;
}

void emitClientsChanged() {
    emit clientsChangedSignal().changed();
}
