/*
 * Resends a client's invitation through the members service, then reports the outcome in a popup
 * over the context widget. Any std::exception thrown by the call counts as a failure, and every
 * other exception passes on to the caller.
 */
#include "features/users/client_invitation.h"

#include "components/custom_popup_dialog.h"
#include "core/wembra_ai_handler/members.h"
#include "providers/auth_provider.h"

#include <QPointer>

QCoro::Task<> resendClientInvitation(QWidget* context, AuthProvider& auth, Client client) {
    // The guard goes null if the context widget is destroyed while the request is awaited, and the
    // early return below then skips the popup.
    const QPointer<QWidget> shown(context);
    bool sent = true;
    try {
        co_await wembra_ai_handler::reInviteClientUsers(
            auth.jwtToken().value_or(QString()), client.firstName, client.lastName, client.email,
            client.tenancies, client.hasAllPermissions);
    } catch (const std::exception&) {
        // The error text is dropped: the user sees the same failure notice whatever went wrong.
        sent = false;
    }
    if (!shown)
        co_return;
    if (sent)
        CustomPopupDialog::show(shown,
                                QStringLiteral("The invitation to the client has been resent. "
                                               "Make sure you check the spam folder."),
                                QStringLiteral("Invitation Sent"));
    else
        CustomPopupDialog::show(shown,
                                QStringLiteral("The invitation attempt failed, Please try again "
                                               "or contact your administrator."),
                                QStringLiteral("Invitation Failed"));
}
