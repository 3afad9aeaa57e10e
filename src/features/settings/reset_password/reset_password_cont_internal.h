#pragma once

#include "components/submit_guard.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class ResetPasswordContForm;
class SettingsPageFrame;

// "/settings/reset-password/continue/:email": the new password with the e-mailed code; the
// user stays signed in and goes back to the chat.
class ResetPasswordContInternal : public QWidget {
    Q_OBJECT

public:
    // The address as the router decoded it from the path.
    ResetPasswordContInternal(QString email, AppRouter& router, QWidget* parent = nullptr);

    const QString& email() const { return m_email; }
    ResetPasswordContForm* form() const { return m_form; }
    SettingsPageFrame* frame() const { return m_frame; }

private:
    QString m_email;
    AppRouter& m_router;
    SubmitGuard m_guard;
    ResetPasswordContForm* m_form;
    SettingsPageFrame* m_frame;
};
