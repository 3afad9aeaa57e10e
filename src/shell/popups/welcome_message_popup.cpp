/*
 * Builds the first-sign-in popup and turns its clicks into a Choice for ask() to return. Each
 * button calls choose(), which writes the shared choice cell and closes the dialog. ask() opens
 * the popup over the context through an overlay layer, waits for that layer to be dismissed, and
 * then reads its own copy of the cell, since the popup may be deleted by then. Only a lead's popup
 * gets the guide and settings buttons.
 */
#include "shell/popups/welcome_message_popup.h"

#include "components/icon_button_widget.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "shell/popups/popup_texts.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Widths are in pixels: the dialog's content column, each action button, and the close icon's
// square.
constexpr int kContentWidth = 380;
constexpr int kButtonBoxWidth = 170;
constexpr int kCloseIconSize = 20;

} // namespace

QCoro::Task<WelcomeMessagePopup::Choice> WelcomeMessagePopup::ask(QWidget* context, bool lead) {
    QPointer<WelcomeMessagePopup> popup = new WelcomeMessagePopup(lead);
    OverlayLayer* layer = popup->openOver(context);
    // With no layer the popup was never shown, so it is deleted here and the answer is unanswered.
    if (!layer) {
        delete popup;
        co_return Choice::unanswered;
    }
    // The layer deletes the popup once dismissed; the choice outlives it.
    // A popup never outlives the screen it was opened for (a sign-out meanwhile, say).
    QObject::connect(context, &QObject::destroyed, layer, &OverlayLayer::dismiss);
    // Copying the shared pointer before suspending keeps the choice alive once the layer deletes
    // the popup. A dismissal with no click, such as the context being destroyed, leaves the
    // initial unanswered.
    const std::shared_ptr<Choice> choice = popup->m_choice;
    co_await layer->untilDismissed();
    co_return *choice;
}

WelcomeMessagePopup::WelcomeMessagePopup(bool lead, QWidget* parent)
    : AlertDialog(tr("Welcome to Ask Wembra"), kContentWidth, parent) {
    setObjectName(QStringLiteral("welcomeMessagePopup"));
    m_close = new IconButtonWidget(
        app_icons::icon(AppIcon::close, kCloseIconSize, darkTheme().colors.onSurface),
        kCloseIconSize, tr("Close"), [this] { choose(Choice::closed); });
    setTitleTrailing(m_close, 20, 10);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popup_texts::line(tr("Thank you for choosing Ask Wembra."), body()));
    column->addSpacing(12);
    column->addWidget(popup_texts::line(tr("Hello and welcome."), body()));
    // Only the lead gets the setup text and the two buttons; otherwise guideMeButton() and
    // settingsButton() stay nullptr.
    if (lead) {
        column->addSpacing(12);
        column->addWidget(popup_texts::line(
            tr("If you're the account holder, please finish setting up your account in Settings."),
            body()));
        column->addSpacing(8);
        column->addWidget(popup_texts::hint(
            tr("Use \"Guide me\" below for an interactive walkthrough."), body()));

        m_guideMe = new RoundButtonWidget(
            tr("Guide me"), [this] { choose(Choice::guideMe); }, true, this);
        m_settings = new RoundButtonWidget(
            tr("Go to Settings"), [this] { choose(Choice::goToSettings); }, true, this);
        // Both buttons get the same fixed width of 170, so they line up whatever their label
        // lengths.
        for (RoundButtonWidget* button : {m_guideMe, m_settings}) {
            button->setFixedWidth(kButtonBoxWidth);
            actions()->addWidget(button);
        }
    }
    // The trailing stretch keeps the lines packed at the top when the body is taller than its
    // text.
    column->addStretch(1);
}

// The choice is stored before the dialog closes, so it is already in the shared cell when ask()
// resumes after the dismissal.
void WelcomeMessagePopup::choose(Choice choice) {
    *m_choice = choice;
    closeDialog();
}
