#pragma once

#include "components/submit_guard.h"

#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class ResetPasswordStartForm;

// "/login/forgot": has the service e-mail a reset code, then goes on to the continue screen for
// that address.
class ResetPasswordStart : public QWidget {
    Q_OBJECT

public:
    explicit ResetPasswordStart(AppRouter& router, QWidget* parent = nullptr);

    ResetPasswordStartForm* form() const { return m_form; }

private:
    QCoro::Task<> submit();

    AppRouter& m_router;
    SubmitGuard m_guard;
    ResetPasswordStartForm* m_form;
};
