#pragma once

#include "datasources/tenant_info.h"
#include "features/settings/sources_setup/settings_card_widget.h"

#include <QList>

class AccountListView;
class RoundButtonWidget;

// The accounts card of a source that holds several accounts, on its settings page: the add
// button in the title row, then a spinner while the accounts load, a note when there are none,
// or their list, one row per account with its remove button.
class SourceAccountsCard : public SettingsCardWidget {
    Q_OBJECT

public:
    explicit SourceAccountsCard(const QString& title, QWidget* parent = nullptr);

    // Builds the list's rows, once per load rather than on every redraw.
    void setTenants(const QList<TenantInfo>& tenants);
    // Shows what the card holds: the spinner while loading, else the note or the list.
    void showState(bool loading, bool empty);

    AccountListView* list() const { return m_list; }

signals:
    void addPressed();
    // An account with an id asked to be removed.
    void removePressed(const QString& id, const QString& name);

private:
    RoundButtonWidget* m_add;
    QWidget* m_loading;
    QWidget* m_none;
    AccountListView* m_list;
};
