#pragma once

#include "components/form_group.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class AppRouter;
class CodeEntryField;
class FormPasswordInputWidget;
class FormTextInputWidget;
class RoundButtonWidget;
class SecretFields;

// The forms of the two password reset steps, shared by the signed-out screens and the
// password change in the settings; the screens around them decide what a press sends and
// where it leads.

// "Forgot your password?": the e-mail address that the reset code goes to.
class ResetPasswordStartForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 30;

    explicit ResetPasswordStartForm(std::function<void()> onContinue, QWidget* parent = nullptr);

    FormTextInputWidget* emailField() const { return m_email; }
    RoundButtonWidget* continueButton() const { return m_continue; }

    // The address without surrounding blanks, once the form is accepted; nothing (the field
    // shows why) otherwise.
    std::optional<QString> acceptedEmail();

private:
    FormGroup m_form;
    FormTextInputWidget* m_email;
    RoundButtonWidget* m_continue;
};

// "Create a new password": the e-mailed code and the new password twice.
class ResetPasswordContForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 45;

    struct Entry {
        QString code;
        QString password;
    };

    explicit ResetPasswordContForm(std::function<void()> onContinue, QWidget* parent = nullptr);

    CodeEntryField* codeField() const { return m_code; }
    FormPasswordInputWidget* newPasswordField() const { return m_newPassword; }
    FormPasswordInputWidget* repeatedPasswordField() const { return m_repeatedPassword; }
    RoundButtonWidget* continueButton() const { return m_continue; }

    // The code and the new password (without surrounding blanks) once the form is accepted and
    // both passwords agree; otherwise nothing, and the fields or a dialog say why.
    std::optional<Entry> acceptedEntry();

private:
    FormGroup m_form;
    SecretFields* m_secrets;
    CodeEntryField* m_code;
    FormPasswordInputWidget* m_newPassword;
    FormPasswordInputWidget* m_repeatedPassword;
    RoundButtonWidget* m_continue;
};

// Sends the new password for the address once the form is accepted; on success shows the
// service's message and goes at once to the given path, the dialog staying open over it.
QCoro::Task<> finishPasswordReset(ResetPasswordContForm& form, QString email, AppRouter& router,
                                  QString successPath);
