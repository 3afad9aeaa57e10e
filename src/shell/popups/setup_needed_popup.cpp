/*
 * Builds the set-up reminder as an alert dialog with a text, a hint and two actions, and turns it
 * into an awaitable answer. Each action writes its choice into a shared cell and closes the
 * dialog. ask keeps its own reference to that cell, waits until the layer is dismissed and then
 * reads it. A dismissal without a click therefore yields the initial value, dismissed.
 */
#include "shell/popups/setup_needed_popup.h"

#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_link_widget.h"
#include "shell/popups/popup_texts.h"
#include "theme/dark_theme.h"
#include <QLabel>

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 380;
constexpr int kButtonBoxWidth = 170;

} // namespace

QCoro::Task<SetupNeededPopup::Choice> SetupNeededPopup::ask(QWidget* context) {
    QPointer<SetupNeededPopup> popup = new SetupNeededPopup;
    // When no layer can be opened, the popup is deleted here and the answer is dismissed.
    OverlayLayer* layer = popup->openOver(context, true);
    if (!layer) {
        delete popup;
        co_return Choice::dismissed;
    }
    // A popup never outlives the screen it was opened for (a sign-out meanwhile, say).
    QObject::connect(context, &QObject::destroyed, layer, &OverlayLayer::dismiss);
    // Shared ownership lets the answer be read after the popup may have been deleted together with
    // its layer.
    const std::shared_ptr<Choice> choice = popup->m_choice;
    co_await layer->untilDismissed();
    co_return *choice;
}

SetupNeededPopup::SetupNeededPopup(QWidget* parent)
    : AlertDialog(tr("Setup missing vital steps"), kContentWidth, parent) {
    setObjectName(QStringLiteral("setupNeededPopup"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popup_texts::line(
        tr("Some setup steps are still missing. Please complete the setup in Settings to ensure "
           "Ask Wembra works as intended for you and your co-workers."),
        body()));
    column->addSpacing(16);
    column->addWidget(popup_texts::hint(tr("Need help? Check out the Quick Start Guide in "
                                           "Settings for a step-by-step walkthrough."),
                                        body()));
    column->addStretch(1);

    const AppTheme& theme = darkTheme();
    m_remindLater = new TextLinkWidget(
        tr("Remind me later"), theme.text.bodyMedium, theme.colors.onSurface, 12,
        [this] { choose(Choice::remindLater); }, this);
    m_settings = new RoundButtonWidget(
        tr("Go to Settings"), [this] { choose(Choice::goToSettings); }, true, this);
    m_settings->setFixedWidth(kButtonBoxWidth);
    // The text link is centred vertically in the actions row, beside the fixed-width settings
    // button.
    actions()->addWidget(m_remindLater, 0, Qt::AlignVCenter);
    actions()->addWidget(m_settings);
}

// The choice is stored before the dialog closes, so the awaiting ask reads the new value when
// untilDismissed completes.
void SetupNeededPopup::choose(Choice choice) {
    *m_choice = choice;
    closeDialog();
}
