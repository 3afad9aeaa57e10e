#pragma once

#include "components/alert_dialog.h"
#include "core/json.h"

#include <qcorotask.h>

#include <memory>

class AuthProvider;
class DropDownField;
class QCheckBox;
class QLabel;
class RoundButtonWidget;
class TextHoverButton;

// Assigns one more tenant of the client's data source to a client.
class AddTenantDialog : public AlertDialog {
    Q_OBJECT

public:
    // True once the tenant was assigned; false after "Cancel" or when the window goes.
    static QCoro::Task<bool> ask(QWidget* context, AuthProvider& auth, QString keyword,
                                 Json tenants, QString clientProfileId);

    AddTenantDialog(AuthProvider& auth, QString keyword, Json tenants, QString clientProfileId,
                    QWidget* parent = nullptr);

    // Nothing when no tenant is left to assign.
    DropDownField* tenantField() const { return m_tenant; }
    QLabel* emptyLine() const { return m_empty; }
    QLabel* errorLine() const { return m_error; }
    QCheckBox* grantAllBox() const { return m_grantAll; }
    RoundButtonWidget* assignButton() const { return m_assign; }
    TextHoverButton* cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_isSubmitting; }

private:
    QCoro::Task<> submit();
    void setSubmitting(bool submitting);

    AuthProvider& m_auth;
    QString m_keyword;
    QString m_clientProfileId;
    DropDownField* m_tenant = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_error;
    QCheckBox* m_grantAll;
    RoundButtonWidget* m_assign;
    TextHoverButton* m_cancel;
    bool m_isSubmitting = false;
    std::shared_ptr<bool> m_succeeded = std::make_shared<bool>(false);
};
