/*
 * Starts a signed-in password change by asking the service to e-mail a reset code. Each submit
 * goes through the guard, and the frame stays busy during the request. On success a popup shows
 * the service's message, and once it closes the router goes to the continue route with the
 * address. A service or connection failure shows a failure popup; any other failure only ends the
 * busy state.
 */
#include "features/settings/reset_password/reset_password_start_internal.h"

#include "components/custom_popup_dialog.h"
#include "components/first_field_focus.h"
#include "core/app_error.h"
#include "core/wembra_ai_handler/account.h"
#include "features/auth/reset_password_forms.h"
#include "features/settings/frame/settings_page_frame.h"
#include "shell/router/app_router.h"
#include "shell/router/route_table.h"

#include <QPointer>
#include <QVBoxLayout>

ResetPasswordStartInternal::ResetPasswordStartInternal(AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_router(router) {
    setObjectName(QStringLiteral("resetPasswordStartInternal"));
    m_form = new ResetPasswordStartForm(
        [this] { m_guard.run([this] { return submit(); }, "Starting a password change failed"); });
    const SettingsFrameLayout& layout = settings_frame::passwordChangeStart;
    m_frame = new SettingsPageFrame(layout, m_form, backActionOf(router, layout), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    setFocusProxy(m_form);
    first_field_focus::install(this);
}

void ResetPasswordStartInternal::setLoading(bool loading) {
    m_busy = loading;
    m_frame->setBusy(loading);
}

QCoro::Task<> ResetPasswordStartInternal::submit() {
    // An empty result ends the submit before anything changes, so the page never becomes busy.
    const std::optional<QString> email = m_form->acceptedEmail();
    if (!email)
        co_return;
    setLoading(true);
    // The page may be destroyed while the request is awaited; the QPointer tells whether it is.
    // The router reference is copied to a local so the final navigation needs no member.
    const QPointer<ResetPasswordStartInternal> self(this);
    AppRouter& router = m_router;
    QString message;
    std::exception_ptr failure;
    try {
        message = co_await wembra_ai_handler::initResetPassword(*email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setLoading(false);
        // Anything but a refused or failed request only ends the busy state.
        if (!isServiceOrConnectionFailure(failure, "Starting a password change failed"))
            co_return;
        QString text;
        try {
            // The exception is rethrown only to read its text; one that is not an AppError leaves
            // the coroutine from here.
            std::rethrow_exception(failure);
        } catch (const AppError& e) {
            text = e.text();
        }
        // A text containing "404" picks the not-found message; any other text picks the general
        // one.
        CustomPopupDialog::show(
            this,
            text.contains(QLatin1String("404"))
                ? tr("Email not found, please check your email and try again.")
                : tr("Password reset failed. Please try again or contact you administrator"),
            tr("Password Reset Failed"));
        co_return;
    }
    // The popup is opened and the busy state ended before the wait for it to close.
    auto closed = CustomPopupDialog::show(this, message, tr("Password Reset Sent"));
    setLoading(false);
    co_await std::move(closed);
    if (self)
        router.go(route_table::locationOf(QStringLiteral("resetPasswordContinue"),
                                          {{QStringLiteral("email"), *email}}));
}
