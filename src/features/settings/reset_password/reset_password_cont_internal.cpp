/*
 * Puts the continue form in the settings frame and passes the page's focus to it; a submit runs
 * finishPasswordReset through the guard with the form, the stored address, the router and "/chat".
 */
#include "features/settings/reset_password/reset_password_cont_internal.h"

#include "components/first_field_focus.h"
#include "features/auth/reset_password_forms.h"
#include "features/settings/frame/settings_page_frame.h"

#include <QVBoxLayout>

ResetPasswordContInternal::ResetPasswordContInternal(QString email, AppRouter& router,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_email(std::move(email))
    , m_router(router) {
    setObjectName(QStringLiteral("resetPasswordContInternal"));
    m_form = new ResetPasswordContForm([this] {
        m_guard.run(
            [this] {
                // The lambda is built before m_form is assigned, but it reads m_form only when a
                // submit fires, and by then it is set.
                return finishPasswordReset(*m_form, m_email, m_router, QStringLiteral("/chat"));
            },
            "Changing the password failed");
    });
    const SettingsFrameLayout& layout = settings_frame::passwordChangeContinue;
    m_frame = new SettingsPageFrame(layout, m_form, backActionOf(router, layout), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    setFocusProxy(m_form);
    first_field_focus::install(this);
}
