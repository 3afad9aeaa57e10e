/*
 * Shows the keyring sign-out notice as a detached popup each time the auth provider emits
 * storedSignInKept; using the window as connection context ends this when the window is destroyed.
 */
#include "shell/popups/sign_out_notice.h"

#include "components/custom_popup_dialog.h"
#include "core/task_utils.h"
#include "providers/auth_provider.h"

#include <QWidget>

namespace sign_out_notice {

void follow(AuthProvider& auth, QWidget* window) {
    QObject::connect(&auth, &AuthProvider::storedSignInKept, window, [window] {
        startDetached(CustomPopupDialog::show(window, kMessage, kTitle), "Sign-out notice");
    });
}

} // namespace sign_out_notice
