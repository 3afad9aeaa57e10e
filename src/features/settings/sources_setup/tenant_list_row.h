#pragma once

#include "datasources/tenant_list_item.h"

#include <QWidget>

class RoundButtonWidget;

// One account on the QuickBooks and Xero account pages: the name as the row's title and a
// "Remove" button (in a box 120 wide) that calls the item's onRemove with the account's id at
// once. Without an id the button is disabled.
class TenantListRow : public QWidget {
    Q_OBJECT

public:
    TenantListRow(TenantListItem item, bool removable, QWidget* parent = nullptr);

    const TenantListItem& item() const { return m_item; }
    RoundButtonWidget* removeButton() const { return m_remove; }

private:
    TenantListItem m_item;
    RoundButtonWidget* m_remove;
};
