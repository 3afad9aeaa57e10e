#pragma once

#include "components/submit_guard.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class ResetPasswordContForm;

// "/login/forgot/continue": sets the new password with the e-mailed code, then back to the
// sign-in page.
class ResetPasswordCont : public QWidget {
    Q_OBJECT

public:
    // The address comes from the route; empty when it has none.
    ResetPasswordCont(QString email, AppRouter& router, QWidget* parent = nullptr);

    const QString& email() const { return m_email; }
    ResetPasswordContForm* form() const { return m_form; }

private:
    QCoro::Task<> submit();

    QString m_email;
    AppRouter& m_router;
    SubmitGuard m_guard;
    ResetPasswordContForm* m_form;
};
