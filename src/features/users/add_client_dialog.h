#pragma once

#include "components/alert_dialog.h"
#include "components/form_group.h"
#include "core/json.h"

#include <QStringList>

#include <qcorotask.h>

#include <memory>
#include <optional>

class AuthProvider;
class DropDownField;
class FormTextInputWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class RoundButtonWidget;
class TextHoverButton;
class TickListView;

// What the opener knows of the firm's accounting sources when it opens the dialog.
struct ClientSources {
    bool hasXero = false;
    bool hasQB = false;
    Json xeroTenants = Json::array(); // objects with "tenant_id" and "tenant_name"
    Json qbTenants = Json::array();   // objects with "realm_id" and "company_name"
};

// Invites one client of the firm with tenancies of one data source.
class AddClientDialog : public AlertDialog {
    Q_OBJECT

public:
    // Opens over the context's window. True once the invitation was sent; false after "Cancel"
    // or when the window goes away.
    static QCoro::Task<bool> ask(QWidget* context, AuthProvider& auth, ClientSources sources);

    AddClientDialog(AuthProvider& auth, ClientSources sources, QWidget* parent = nullptr);

    FormTextInputWidget* firstNameField() const { return m_firstName; }
    FormTextInputWidget* lastNameField() const { return m_lastName; }
    FormTextInputWidget* emailField() const { return m_email; }
    // Nothing unless both sources are connected.
    DropDownField* sourceField() const { return m_source; }
    QLabel* fixedSourceLine() const { return m_fixedSource; }
    QLineEdit* searchField() const { return m_search; }
    TickListView* tenantList() const { return m_list; }
    QCheckBox* grantAllBox() const { return m_grantAll; }
    RoundButtonWidget* inviteButton() const { return m_invite; }
    TextHoverButton* cancelButton() const { return m_cancel; }

    std::optional<QString> chosenKeyword() const { return m_keyword; }
    // The ticked tenant ids in the order they were ticked.
    const QStringList& tickedIds() const { return m_ticked; }
    // The names of the rows the search leaves, in order.
    QStringList shownTenantNames() const;
    // Ticks or unticks the row of the tenant with the name, as a click would.
    void setTicked(const QString& name, bool ticked);
    bool isSubmitting() const { return m_isSubmitting; }

private:
    QCoro::Task<> submit();
    void chooseSource(const QString& keyword);
    void fillTenants();
    void fitList();
    void setSubmitting(bool submitting);

    AuthProvider& m_auth;
    ClientSources m_sources;
    std::optional<QString> m_keyword;
    QStringList m_ticked;
    FormGroup m_form;
    FormTextInputWidget* m_firstName;
    FormTextInputWidget* m_lastName;
    FormTextInputWidget* m_email;
    DropDownField* m_source = nullptr;
    QLabel* m_fixedSource = nullptr;
    QWidget* m_tenancySection;
    QLabel* m_noTenants;
    QLineEdit* m_search;
    TickListView* m_list;
    QStandardItemModel* m_tenants;
    QSortFilterProxyModel* m_filtered;
    QCheckBox* m_grantAll;
    RoundButtonWidget* m_invite;
    TextHoverButton* m_cancel;
    bool m_isSubmitting = false;
    std::shared_ptr<bool> m_succeeded = std::make_shared<bool>(false);
};
