#pragma once

#include <QString>

#include <functional>

// What one row of an account list needs: the account's name and id, and what "Remove" does.
// The row keeps no state of its own; pressing "Remove" calls remove().
struct TenantListItem {
    std::function<void(const QString& tenantId)> onRemove;
    QString tenantName;
    QString tenantId;

    static inline const QString kRemoveLabel = QStringLiteral("Remove");

    void remove() const {
        if (onRemove)
            onRemove(tenantId);
    }
};
