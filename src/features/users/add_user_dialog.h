#pragma once

#include "components/alert_dialog.h"
#include "components/form_group.h"
#include "core/app_users.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

class AuthProvider;
class FormTextInputWidget;
class RoundButtonWidget;
class TextHoverButton;

// Adds an agent to the firm, or renames the member it is given.
class AddUserDialog : public AlertDialog {
    Q_OBJECT

public:
    // Opens over the context's window. True once the member was added or changed; false after
    // "Cancel" or when the window goes away.
    static QCoro::Task<bool> ask(QWidget* context, AuthProvider& auth,
                                 std::optional<AppUser> user = std::nullopt);

    AddUserDialog(AuthProvider& auth, std::optional<AppUser> user, QWidget* parent = nullptr);

    FormTextInputWidget* firstNameField() const { return m_firstName; }
    FormTextInputWidget* lastNameField() const { return m_lastName; }
    FormTextInputWidget* emailField() const { return m_email; }
    RoundButtonWidget* confirmButton() const { return m_confirm; }
    TextHoverButton* cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_isSubmitting; }
    // Set once a submission succeeded.
    bool succeeded() const { return *m_succeeded; }

private:
    QCoro::Task<> submit();
    void setSubmitting(bool submitting);

    AuthProvider& m_auth;
    std::optional<AppUser> m_user;
    FormGroup m_form;
    FormTextInputWidget* m_firstName;
    FormTextInputWidget* m_lastName;
    FormTextInputWidget* m_email;
    RoundButtonWidget* m_confirm;
    TextHoverButton* m_cancel;
    bool m_isSubmitting = false;
    std::shared_ptr<bool> m_succeeded = std::make_shared<bool>(false);
};
