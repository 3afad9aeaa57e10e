/*
 * Dialog for adding a firm member or, when given an existing user, renaming them. The constructor
 * fills the fields from the user and locks the e-mail. submit validates, calls updateUserInTenant
 * with the profile id or addUserToTenant with the lower-cased e-mail, reports service errors in a
 * popup, and on success asks AuthProvider to recheck setup before closing.
 */
#include "features/users/add_user_dialog.h"

#include "components/custom_popup_dialog.h"
#include "components/form_text_input_widget.h"
#include "components/overlay_layer.h"
#include "components/read_only_line_edit.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/titled_widget.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "features/users/person_fields.h"
#include "providers/auth_provider.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 360;
constexpr int kConfirmWidth = 110;

} // namespace

QCoro::Task<bool> AddUserDialog::ask(QWidget* context, AuthProvider& auth,
                                     std::optional<AppUser> user) {
    auto* dialog = new AddUserDialog(auth, std::move(user));
    co_return co_await askDialog(dialog, context, dialog->m_succeeded,
                                 dialog->m_firstName->lineEdit());
}

AddUserDialog::AddUserDialog(AuthProvider& auth, std::optional<AppUser> user, QWidget* parent)
    : AlertDialog(user ? QStringLiteral("Edit User") : QStringLiteral("Add New User"),
                  kContentWidth, parent)
    , m_auth(auth)
    , m_user(std::move(user)) {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const PersonFields person = PersonFields::addTo(column, body(), m_form, true);
    m_firstName = person.firstName;
    m_lastName = person.lastName;
    m_email = person.email;
    if (m_user) {
        m_firstName->setText(m_user->firstName);
        m_lastName->setText(m_user->lastName);
        m_email->setText(m_user->email);
        // The e-mail names the member; only the names can change.
        setLineEditReadOnly(m_email->lineEdit(), true);
        m_email->setEnabled(false);
    }

    m_cancel = new TextHoverButton(
        QStringLiteral("Cancel"), [this] { closeDialog(); }, this);
    m_confirm =
        new RoundButtonWidget(m_user ? QStringLiteral("Save") : QStringLiteral("Confirm"),
                              [this] { startDetached(submit(), "Saving a member failed"); });
    m_confirm->setFixedWidth(kConfirmWidth);
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_confirm);
}

void AddUserDialog::setSubmitting(bool submitting) {
    m_isSubmitting = submitting;
    // The button ignores presses while a submission runs.
    m_confirm->setEnabledFlag(!submitting);
}

QCoro::Task<> AddUserDialog::submit() {
    // Ignores presses while a submission runs and when the form is invalid.
    if (m_isSubmitting || !m_form.validate())
        co_return;
    setSubmitting(true);
    AuthProvider& auth = m_auth; // outlives the dialog
    // Token and names are read before the await, since the dialog may be gone after it.
    const QString token = auth.jwtToken().value_or(QString());
    const QString firstName = m_firstName->text();
    const QString lastName = m_lastName->text();
    const bool editing = m_user.has_value();
    const QPointer<AddUserDialog> self(this);
    try {
        // The e-mail is lower-cased but not trimmed when adding.
        if (editing)
            co_await wembra_ai_handler::updateUserInTenant(token, m_user->profileId, firstName,
                                                           lastName);
        else
            co_await wembra_ai_handler::addUserToTenant(token, firstName, lastName,
                                                        m_email->text().toLower());
    } catch (const AppError&) {
        // A destroyed dialog gets no popup.
        if (!self)
            co_return;
        setSubmitting(false);
        // The verb follows the mode: update when editing, add otherwise.
        CustomPopupDialog::show(
            this,
            QStringLiteral("Failed to %1 user. Please contact your "
                           "administrator.")
                .arg(editing ? QStringLiteral("update") : QStringLiteral("add")),
            QStringLiteral("Action Failed"));
        co_return;
    } catch (const std::exception& e) {
        // Not a failure the service reported: nothing to tell the user, the dialog stays usable.
        std::fprintf(stderr, "Saving a member failed: %s\n", e.what());
        if (self)
            setSubmitting(false);
        co_return;
    }
    // Runs even when the dialog was destroyed during the call, through the reference kept before
    // the await.
    auth.checkUserSetupComplete();
    if (!self)
        co_return;
    // Success clears the busy state, sets the flag handed to askDialog, then closes.
    setSubmitting(false);
    *m_succeeded = true;
    closeDialog();
}
