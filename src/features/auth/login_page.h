#pragma once

#include "components/form_group.h"

#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class BusyLayerWidget;
class FormPasswordInputWidget;
class FormTextInputWidget;
class RoundButtonWidget;
class SwitchButtonWidget;
class TextLinkWidget;

// The sign-in screen of "/login": user name, password, "Remember me", and the links to the
// forgotten-password and account verification screens. A good sign-in hands the token to the
// sign-in state; the router then leaves this page by itself.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    LoginPage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    FormTextInputWidget* usernameField() const { return m_username; }
    FormPasswordInputWidget* passwordField() const { return m_password; }
    SwitchButtonWidget* rememberMeSwitch() const { return m_rememberMeSwitch; }
    RoundButtonWidget* signInButton() const { return m_signIn; }
    TextLinkWidget* forgotPasswordLink() const { return m_forgotPassword; }
    TextLinkWidget* verifyAccountLink() const { return m_verifyAccount; }
    BusyLayerWidget* busyLayer() const { return m_busyLayer; }
    bool rememberMe() const { return m_rememberMe; }

private:
    QWidget* buildCard();
    // Brings the widgets in line with the page's state and the sign-in state.
    void redraw();
    QCoro::Task<> submit();
    void showLoginFailed();

    AuthProvider& m_auth;
    AppRouter& m_router;
    FormGroup m_form;
    bool m_rememberMe = false;

    FormTextInputWidget* m_username = nullptr;
    FormPasswordInputWidget* m_password = nullptr;
    SwitchButtonWidget* m_rememberMeSwitch = nullptr;
    RoundButtonWidget* m_signIn = nullptr;
    TextLinkWidget* m_forgotPassword = nullptr;
    TextLinkWidget* m_verifyAccount = nullptr;
    BusyLayerWidget* m_busyLayer = nullptr;
};
