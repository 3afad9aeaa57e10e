/*
 * Reads query values of a matched route: a repeated key yields its last value, and a flag holds
 * only for exactly "true", so "True" or "1" reads as false.
 */
#include "shell/router/route_match.h"

std::optional<QString> RouteMatch::queryParameter(const QString& key) const {
    std::optional<QString> value;
    for (const auto& [name, text] : query) {
        if (name == key)
            value = text; // the last occurrence wins
    }
    return value;
}

bool RouteMatch::queryFlag(const QString& key) const {
    return queryParameter(key) == QStringLiteral("true");
}
