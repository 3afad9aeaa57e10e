#pragma once

#include "components/submit_guard.h"

#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class ResetPasswordStartForm;
class SettingsPageFrame;

// "/settings/reset-password": the signed-in user's password change begins as a reset, with a
// code e-mailed to the address given here. The sign-in state is neither read nor changed.
class ResetPasswordStartInternal : public QWidget {
    Q_OBJECT

public:
    explicit ResetPasswordStartInternal(AppRouter& router, QWidget* parent = nullptr);

    ResetPasswordStartForm* form() const { return m_form; }
    SettingsPageFrame* frame() const { return m_frame; }
    bool isBusy() const { return m_busy; }

private:
    void setLoading(bool loading);
    QCoro::Task<> submit();

    AppRouter& m_router;
    SubmitGuard m_guard;
    bool m_busy = false;
    ResetPasswordStartForm* m_form;
    SettingsPageFrame* m_frame;
};
