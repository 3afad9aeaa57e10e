/*
 * Hosts the shared new-password form on a signed-out card page for the address taken from the
 * route. Each press goes through the submit guard to finishPasswordReset, which leads back to
 * "/login" on success.
 */
#include "features/auth/reset_password_cont.h"

#include "components/first_field_focus.h"
#include "features/auth/reset_password_forms.h"
#include "features/auth/signed_out_card_page.h"

#include <QVBoxLayout>

ResetPasswordCont::ResetPasswordCont(QString email, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_email(std::move(email))
    , m_router(router) {
    setObjectName(QStringLiteral("resetPasswordCont"));
    m_form = new ResetPasswordContForm(
        [this] { m_guard.run([this] { return submit(); }, "Resetting the password failed"); });
    auto* column = new QVBoxLayout;
    column->addWidget(m_form);
    signed_out_card_page::layOut(
        this, signed_out_card_page::card(column, ResetPasswordContForm::kPadding), true);
    // Focus given to the page passes to the form, and from there to its code field.
    setFocusProxy(m_form);
    first_field_focus::install(this);
}

QCoro::Task<> ResetPasswordCont::submit() {
    return finishPasswordReset(*m_form, m_email, m_router, QStringLiteral("/login"));
}
