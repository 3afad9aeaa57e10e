#pragma once

#include "datasources/tenant_info.h"
#include "datasources/tenant_list_item.h"

#include <QWidget>

class IconButtonWidget;

// One connected account on the source settings page: its name, status badge, last
// authorization and a delete button that calls the item's onRemove with the account's id.
class TenantRowWidget : public QWidget {
    Q_OBJECT

public:
    TenantRowWidget(const TenantInfo& tenant, TenantListItem item, QWidget* parent = nullptr);

    const TenantListItem& item() const { return m_item; }
    IconButtonWidget* removeButton() const { return m_remove; }

private:
    TenantListItem m_item;
    IconButtonWidget* m_remove;
};
