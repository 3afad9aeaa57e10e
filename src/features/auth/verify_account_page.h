#pragma once

#include "components/form_group.h"
#include "components/submit_guard.h"

#include <QWidget>

#include <qcorotask.h>

#include <chrono>
#include <functional>

class AppRouter;
class BusyLayerWidget;
class FormTextInputWidget;
class RoundButtonWidget;

// "/login/verify": confirms a newly registered account with the code from its e-mail, after
// which the service mails the sign-in details.
class VerifyAccountPage : public QWidget {
    Q_OBJECT

public:
    using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // How long the busy layer shows at least, before the form is even checked.
    static constexpr std::chrono::milliseconds kBusyMinimum{1000};

    // The delay is the plain wait; tests hand in one they control.
    explicit VerifyAccountPage(AppRouter& router, Delay delay = {}, QWidget* parent = nullptr);

    FormTextInputWidget* emailField() const { return m_email; }
    FormTextInputWidget* codeField() const { return m_code; }
    RoundButtonWidget* continueButton() const { return m_continue; }
    bool isBusy() const { return m_busy; }
    BusyLayerWidget* busyLayer() const { return m_busyLayer; }

private:
    void redraw();
    QCoro::Task<> submit();

    AppRouter& m_router;
    Delay m_delay;
    FormGroup m_form;
    SubmitGuard m_guard;
    bool m_busy = false;
    FormTextInputWidget* m_email = nullptr;
    FormTextInputWidget* m_code = nullptr;
    RoundButtonWidget* m_continue = nullptr;
    BusyLayerWidget* m_busyLayer = nullptr;
};
