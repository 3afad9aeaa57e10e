/*
 * Builds the account verification form inside a signed-out card and runs its submission as a
 * coroutine. Continue and Return in the code field both go through the submit guard into submit().
 * submit() raises the busy flag, waits at least the minimum delay, validates both fields and then
 * calls the service with the e-mail and code. The busy flag is the only state redraw() mirrors, by
 * showing or hiding the busy layer. A failed call shows a generic popup; a successful one shows a
 * popup and, once it is closed, routes to "/login".
 */
#include "features/auth/verify_account_page.h"

#include "components/busy_layer_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/first_field_focus.h"
#include "components/flag_steps.h"
#include "components/form_text_input_widget.h"
#include "components/round_button_widget.h"
#include "components/secret_fields.h"
#include "components/text_label.h"
#include "components/titled_widget.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/account.h"
#include "features/auth/account_validators.h"
#include "features/auth/signed_out_card_page.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 30;
constexpr int kFormGap = 15;
constexpr int kBusyAlpha = 30;

} // namespace

VerifyAccountPage::VerifyAccountPage(AppRouter& router, Delay delay, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_delay(delay ? std::move(delay) : Delay(&::delay)) {
    setObjectName(QStringLiteral("verifyAccountPage"));
    auto* secrets = new SecretFields(this);
    const AppTheme& theme = darkTheme();
    auto* form = new QVBoxLayout;
    form->setSpacing(kFormGap);
    QWidget* card = signed_out_card_page::card(form, kCardPadding);

    form->addWidget(textLabel(tr("Verify your new account"), theme.text.titleLarge,
                              theme.colors.onSurface, card));
    form->addWidget(signed_out_card_page::paragraph(
        tr("Thank you for registering for your account with Ask Wembra AI. Please enter the "
           "verification code sent to your email to complete your account set up"),
        theme.text.bodyMedium, theme.colors.onSurface, card));
    form->addSpacing(12);
    m_email = new FormTextInputWidget(account_validators::validateEmail, card);
    form->addWidget(new TitledWidget(tr("Email address"), m_email, card));
    m_code = new FormTextInputWidget(account_validators::validateVerificationCode, card);
    form->addWidget(new TitledWidget(tr("Verification code"), m_code, card));
    secrets->add(m_code->lineEdit());
    m_form.add(m_email);
    m_form.add(m_code);
    form->addSpacing(12);
    // Continue and Return in the code field share this callable, so both run through m_guard with
    // the same failure text.
    const auto onContinue = [this] {
        m_guard.run([this] { return submit(); }, "Verifying the account failed");
    };
    m_continue = new RoundButtonWidget(tr("Continue"), onContinue, true, card);
    form->addWidget(m_continue);
    form->addSpacing(12);
    // Return in the e-mail field only moves focus to the code field; it does not submit.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_code->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, onContinue);

    signed_out_card_page::layOut(this, card, false);
    setFocusProxy(m_email);
    first_field_focus::install(this);
    // Created after the card is laid out, so as the later child it is stacked above the form it
    // covers.
    m_busyLayer = new BusyLayerWidget(this, kBusyAlpha);
    // m_busy starts false, so this hides the busy layer until a submission begins.
    redraw();
}

void VerifyAccountPage::redraw() {
    m_busyLayer->setVisible(m_busy);
}

QCoro::Task<> VerifyAccountPage::submit() {
    // The page may be destroyed while the coroutine is suspended; every resumption checks this
    // pointer before touching members.
    const QPointer<VerifyAccountPage> self(this);
    setFlagTrue(m_busy, [this] { redraw(); });
    // A local copy of the delay, so the callable being awaited does not live inside a page that
    // might be destroyed during the wait.
    const Delay wait = m_delay;
    co_await wait(kBusyMinimum);
    if (!self)
        co_return;
    // Validation runs only after the minimum wait, so even invalid input shows the busy layer for
    // kBusyMinimum; invalid input then clears busy and stays on the page.
    if (!m_form.validate()) {
        setFlagFalse(m_busy, [this] { redraw(); });
        co_return;
    }
    // Sent exactly as typed.
    const QString email = m_email->text();
    const QString code = m_code->text();
    AppRouter& router = m_router;
    bool verified = false;
    try {
        // Any std::exception from the service leaves verified false.
        co_await wembra_ai_handler::verifyATenant(email, code);
        verified = true;
    } catch (const std::exception&) {
        // Whatever went wrong, the user gets the same advice; the service's text stays out.
    }
    if (!self)
        co_return;
    if (!verified) {
        CustomPopupDialog::show(this, tr("Please try again or contact your administrator"),
                                tr("Verification Failed"));
        setFlagFalse(m_busy, [this] { redraw(); });
        co_return;
    }
    // The success popup is started, then busy is cleared before waiting for it to close, so the
    // busy layer does not sit over the page while the popup is open.
    auto closed = CustomPopupDialog::show(
        this, tr("Success! Your login credentials should be in your mailbox momentarily."),
        tr("Verification Successful"));
    setFlagFalse(m_busy, [this] { redraw(); });
    co_await std::move(closed);
    // Navigates only if the page outlived the popup.
    if (self)
        router.go(QStringLiteral("/login"));
}
