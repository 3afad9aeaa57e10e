#include "features/auth/login_page.h"

#include "components/busy_layer_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/first_field_focus.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/round_button_widget.h"
#include "components/side_titled_widget.h"
#include "components/switch_button_widget.h"
#include "components/text_label.h"
#include "components/text_link_widget.h"
#include "components/titled_widget.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"
#include "features/auth/login_validators.h"
#include "features/auth/signed_out_card_page.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace {

constexpr int kCardPadding = 30;
constexpr int kFormGap = 15;

} // namespace

LoginPage::LoginPage(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router) {
    setObjectName(QStringLiteral("loginPage"));
    signed_out_card_page::layOut(this, buildCard(), true);

    // The page's focus is the user name: where the keyboard starts, and where it returns after a
    // popup that opened while the page had cleared it (on submitting).
    setFocusProxy(m_username);
    first_field_focus::install(this);
    m_busyLayer = new BusyLayerWidget(this);
    connect(&m_auth, &AuthProvider::changed, this, &LoginPage::redraw);
    redraw();
}

QWidget* LoginPage::buildCard() {
    const AppTheme& theme = darkTheme();
    auto* form = new QVBoxLayout;
    form->setSpacing(kFormGap);
    QWidget* card = signed_out_card_page::card(form, kCardPadding);

    form->addWidget(textLabel(tr("Sign in"), theme.text.titleLarge, theme.colors.onSurface, card));

    m_username = new FormTextInputWidget(login_validators::username, card);
    form->addWidget(new TitledWidget(tr("Username"), m_username, card));
    m_password = new FormPasswordInputWidget(login_validators::password, card);
    form->addWidget(new TitledWidget(tr("Password"), m_password, card));
    m_form.add(m_username);
    m_form.add(m_password);
    // Enter moves on from the user name and signs in from the password, as in any sign-in form.
    connect(m_username->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_password->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!m_auth.isLoading())
            startDetached(submit(), "Signing in failed");
    });

    auto* options = new QHBoxLayout;
    options->setContentsMargins(0, 0, 0, 0);
    m_rememberMeSwitch = new SwitchButtonWidget(m_rememberMe, [this](bool on) {
        m_rememberMe = on;
        redraw();
    });
    options->addWidget(new SideTitledWidget(tr("Remember me"), m_rememberMeSwitch, card));
    options->addStretch(1);
    m_forgotPassword = new TextLinkWidget(
        tr("Forgot Password?"), theme.text.bodySmall, theme.colors.onSurface, 8,
        [this] { m_router.go(QStringLiteral("/login/forgot")); }, card);
    options->addWidget(m_forgotPassword, 0, Qt::AlignVCenter);
    form->addLayout(options);

    m_signIn = new RoundButtonWidget(
        tr("Sign in"), [this] { startDetached(submit(), "Signing in failed"); }, true, card);
    form->addWidget(m_signIn);

    auto* verify = new QHBoxLayout;
    verify->setContentsMargins(0, 0, 0, 0);
    verify->setSpacing(0);
    verify->addStretch(1);
    verify->addWidget(
        textLabel(tr("First time here? "), theme.text.bodyMedium, theme.colors.onSurface, card), 0,
        Qt::AlignVCenter);
    QFont linkFont = theme.text.bodyMedium;
    linkFont.setWeight(QFont::DemiBold);
    linkFont.setUnderline(true);
    m_verifyAccount = new TextLinkWidget(
        tr("Verify your account."), linkFont, theme.colors.primary, 4,
        [this] { m_router.go(QStringLiteral("/login/verify")); }, card);
    verify->addWidget(m_verifyAccount, 0, Qt::AlignVCenter);
    verify->addStretch(1);
    form->addLayout(verify);
    return card;
}

void LoginPage::redraw() {
    {
        const QSignalBlocker blocker(m_rememberMeSwitch);
        m_rememberMeSwitch->setValue(m_rememberMe);
    }
    m_busyLayer->setVisible(m_auth.isLoading());
}

QCoro::Task<> LoginPage::submit() {
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    if (!m_form.validate())
        co_return;

    // The user name is matched without regard to case; the password goes exactly as typed.
    const QString username = m_username->text().toLower();
    const QString password = m_password->text();
    const QPointer<LoginPage> self(this);
    QString token;
    try {
        token = co_await wembra_ai_handler::login(username, password);
    } catch (...) {
        // Whatever went wrong, the user sees the same advice; the service's text stays out.
        if (self)
            showLoginFailed();
        co_return;
    }
    if (!self)
        co_return;
    // The sign-in state takes over from here (its loading layer covers the page). Should it fail
    // while the page is still up, before the token is held (the store failed), the user hears
    // of it here as of any other failed sign-in, rather than seeing nothing happen.
    try {
        co_await m_auth.login(token, m_rememberMe);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Signing in failed: %s\n", e.what());
        if (self)
            showLoginFailed();
    }
}

void LoginPage::showLoginFailed() {
    CustomPopupDialog::show(this, tr("Please check your username and password, then try again."),
                            tr("Login Failed"));
}
