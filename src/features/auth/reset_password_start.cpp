/*
 * Hosts the e-mail form on a signed-out card page; each press goes through the submit guard and
 * asks the service to start a reset for the accepted address. On failure it shows fixed advice. On
 * success it waits until the service's message is closed, then routes to the continue screen with
 * the address as its "email" parameter.
 */
#include "features/auth/reset_password_start.h"

#include "components/custom_popup_dialog.h"
#include "components/first_field_focus.h"
#include "core/wembra_ai_handler/account.h"
#include "features/auth/reset_password_forms.h"
#include "features/auth/signed_out_card_page.h"
#include "shell/router/app_router.h"
#include "shell/router/route_location.h"

#include <QPointer>
#include <QVBoxLayout>

ResetPasswordStart::ResetPasswordStart(AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_router(router) {
    setObjectName(QStringLiteral("resetPasswordStart"));
    m_form = new ResetPasswordStartForm(
        [this] { m_guard.run([this] { return submit(); }, "Starting a password reset failed"); });
    auto* column = new QVBoxLayout;
    column->addWidget(m_form);
    signed_out_card_page::layOut(
        this, signed_out_card_page::card(column, ResetPasswordStartForm::kPadding), true);
    setFocusProxy(m_form);
    first_field_focus::install(this);
}

QCoro::Task<> ResetPasswordStart::submit() {
    const std::optional<QString> email = m_form->acceptedEmail();
    if (!email)
        co_return;
    // self shows whether the page was destroyed during either of the awaits below.
    const QPointer<ResetPasswordStart> self(this);
    AppRouter& router = m_router;
    QString message;
    bool sent = false;
    try {
        message = co_await wembra_ai_handler::initResetPassword(*email);
        sent = true;
    } catch (const std::exception&) {
        // Every failure gets the same advice; the service's text stays out.
    }
    // The page can be left while the request runs, and then no dialog should open on it.
    if (!self)
        co_return;
    if (!sent) {
        CustomPopupDialog::show(
            this, tr("Password reset failed. Please try again or contact you administrator"),
            tr("Password Reset Failed"));
        co_return;
    }
    // Awaiting the dialog holds back the route change until it is closed. The page may be gone by
    // then, hence the second check.
    co_await CustomPopupDialog::show(this, message, tr("Password Reset Sent"));
    if (self)
        router.go(route_location::build(QStringLiteral("/login/forgot/continue"),
                                        {{QStringLiteral("email"), *email}}));
}
