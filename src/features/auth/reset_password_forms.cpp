/*
 * Builds the two password reset forms and the final step they share. Each form checks its fields
 * through a FormGroup and hands back a value only when that check passes. The caller's onContinue
 * runs both on the button and on Enter in the last field. finishPasswordReset takes an accepted
 * entry from ResetPasswordContForm and sends it with the address. It then shows either fixed
 * failure advice or the service's message before routing to the success path.
 */
#include "features/auth/reset_password_forms.h"

#include "components/code_entry_field.h"
#include "components/custom_popup_dialog.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/round_button_widget.h"
#include "components/secret_fields.h"
#include "components/text_label.h"
#include "components/titled_widget.h"
#include "core/wembra_ai_handler/account.h"
#include "features/auth/account_validators.h"
#include "features/auth/signed_out_card_page.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace account_validators;

namespace {

constexpr int kFormGap = 15;

} // namespace

ResetPasswordStartForm::ResetPasswordStartForm(std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFormGap);

    QFont headingFont = theme.text.titleLarge;
    headingFont.setWeight(QFont::Bold);
    QLabel* heading =
        textLabel(tr("Forgot your password?"), headingFont, theme.colors.onSurface, this);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    column->addWidget(signed_out_card_page::paragraph(
        tr("No problem. We'll send you a recovery link to the email address you signed up with."),
        theme.text.bodyMedium, theme.colors.onSurface, this));

    // validateEmail rejects an empty text or one of 3 characters or fewer.
    m_email = new FormTextInputWidget(validateEmail, this);
    m_form.add(m_email);
    column->addSpacing(12);
    column->addWidget(new TitledWidget(tr("Email address"), m_email, this));
    column->addSpacing(12);
    m_continue = new RoundButtonWidget(tr("Continue"), onContinue, true, this);
    column->addWidget(m_continue);
    column->addSpacing(12);
    // Enter in the e-mail field runs the same callback as the button, so both paths lead to one
    // submit.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, onContinue);
    // Focus given to the form goes to the e-mail field, which lets the page's first-field focus
    // reach it.
    setFocusProxy(m_email);
}

std::optional<QString> ResetPasswordStartForm::acceptedEmail() {
    if (!m_form.validate())
        return std::nullopt;
    // Surrounding blanks are dropped only after the fields have been validated.
    return m_email->text().trimmed();
}

ResetPasswordContForm::ResetPasswordContForm(std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent)
    , m_secrets(new SecretFields(this)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFormGap);

    column->addWidget(textLabel(tr("Create a new password"), theme.text.titleLarge,
                                theme.colors.onSurface, this));
    column->addWidget(signed_out_card_page::paragraph(
        tr("- Use at least 8 characters\n"
           "- Use a mix of letters, numbers, and special characters (eg:#$!%).\n"
           "- Try combining words and symbols into a unique phrase."),
        theme.text.bodyMedium, theme.colors.onSurface, this));

    // The code is validated only for being present; its cell look comes from the theme.
    m_code = codeEntryField(validateResetCode, CodeCellLook::fromTheme(), this);
    column->addWidget(new TitledWidget(tr("Verification code"), m_code, this));
    m_newPassword = new FormPasswordInputWidget(validateNewPassword, this);
    column->addWidget(new TitledWidget(tr("Enter new password"), m_newPassword, this));
    m_repeatedPassword = new FormPasswordInputWidget(validatePasswordConfirmation, this);
    column->addWidget(new TitledWidget(tr("Re-enter new password"), m_repeatedPassword, this));
    // m_secrets is parented to the form, so it lives as long as the fields registered with it.
    for (OutlinedTextField* field : {m_newPassword, m_repeatedPassword})
        m_secrets->add(field->lineEdit());
    m_secrets->add(m_code->input());
    m_form.add(m_code);
    m_form.add(m_newPassword);
    m_form.add(m_repeatedPassword);

    column->addSpacing(10);
    m_continue = new RoundButtonWidget(tr("Continue"), onContinue, true, this);
    column->addWidget(m_continue);
    column->addSpacing(12);

    // Focus runs from the code to the new password to the repeated one. The code moves on once it
    // is complete and the new password on Enter, while Enter in the repeated field submits.
    connect(m_code, &CodeEntryField::completed, this,
            [this] { m_newPassword->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_newPassword->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_repeatedPassword->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_repeatedPassword->lineEdit(), &QLineEdit::returnPressed, this, onContinue);
    // Focus given to the form starts at the code field.
    setFocusProxy(m_code);
}

std::optional<ResetPasswordContForm::Entry> ResetPasswordContForm::acceptedEntry() {
    if (!m_form.validate())
        return std::nullopt;
    // Both passwords are compared after trimming, so "pass1! " and "pass1!" count as equal, and
    // the trimmed text is what gets sent.
    const QString password = m_newPassword->text().trimmed();
    if (password != m_repeatedPassword->text().trimmed()) {
        // A mismatch is shown in a dialog because each field's validator sees only its own text.
        CustomPopupDialog::show(this, tr("Please confirm the passwords match and try again."),
                                tr("Passwords did not match!"));
        return std::nullopt;
    }
    // The code is passed on exactly as code() returns it.
    return Entry{m_code->code(), password};
}

QCoro::Task<> finishPasswordReset(ResetPasswordContForm& form, QString email, AppRouter& router,
                                  QString successPath) {
    const std::optional<ResetPasswordContForm::Entry> entry = form.acceptedEntry();
    if (!entry)
        co_return;
    // The form may be destroyed while the request is pending; the guarded pointer is how the code
    // finds out afterwards.
    const QPointer<ResetPasswordContForm> self(&form);
    QString message;
    bool reset = false;
    try {
        message =
            co_await wembra_ai_handler::finishResetPassword(email, entry->code, entry->password);
        reset = true;
    } catch (const std::exception&) {
        // Every failure gets the same advice; the service's text stays out.
    }
    // Once the form is gone, nothing is shown and nothing is routed, whether or not the request
    // succeeded.
    if (!self)
        co_return;
    if (!reset) {
        CustomPopupDialog::show(&form,
                                ResetPasswordContForm::tr("Password reset unsuccessful. Please try "
                                                          "again or contact your administrator."),
                                ResetPasswordContForm::tr("Password Reset Failed"));
        co_return;
    }
    // The dialog's result is not awaited here, whereas ResetPasswordStart awaits its dialog before
    // routing.
    CustomPopupDialog::show(&form, message,
                            ResetPasswordContForm::tr("Password Reset Successfully"));
    router.go(successPath);
}
