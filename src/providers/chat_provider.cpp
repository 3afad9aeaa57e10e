#include "providers/chat_provider.h"

ChatProvider::ChatProvider(QObject* parent)
    : QObject(parent) {}

ChatProvider& ChatProvider::instance() {
    static ChatProvider provider;
    return provider;
}
