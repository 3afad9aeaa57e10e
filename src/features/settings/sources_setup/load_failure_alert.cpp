/*
 * Builds a load failure dialog, opens it over the page and hands its overlay layer to
 * page_notice::keep. The body is the wrapped error text, and the actions are "Try Again" and
 * "Cancel".
 */
#include "features/settings/sources_setup/load_failure_alert.h"

#include "components/alert_dialog.h"
#include "components/page_notice.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/text_label.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 360;
constexpr int kTryAgainWidth = 110;

} // namespace

AlertDialog* showLoadFailureAlert(QWidget* page, const QString& title, const QString& text,
                                  std::function<void()> retry, AppRouter& router) {
    const AppTheme& theme = darkTheme();
    auto* alert = new AlertDialog(title, kContentWidth);
    auto* column = new QVBoxLayout(alert->body());
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* message = textLabel(text, theme.text.bodyMedium, theme.colors.onSurface, alert->body());
    message->setWordWrap(true);
    column->addWidget(message);
    // Both buttons hold this QPointer rather than the raw dialog, so a press after the dialog is
    // destroyed skips closeDialog but still runs retry or goBack.
    const QPointer<AlertDialog> guard(alert);
    auto* again = new RoundButtonWidget(QStringLiteral("Try Again"), [guard, retry] {
        if (guard)
            guard->closeDialog();
        if (retry)
            retry();
    });
    again->setFixedWidth(kTryAgainWidth);
    // The router is captured by reference, so it must outlive this button.
    auto* cancel = new TextHoverButton(QStringLiteral("Cancel"), [guard, &router] {
        if (guard)
            guard->closeDialog();
        router.goBack();
    });
    cancel->setFont(theme.text.bodyMedium);
    alert->actions()->addWidget(again);
    alert->actions()->addWidget(cancel);
    OverlayLayer* layer = alert->openOver(page);
    // When openOver gives no layer the dialog is never shown, so it is deleted here and the caller
    // gets nullptr.
    if (!layer) {
        delete alert;
        return nullptr;
    }
    page_notice::keep(page, layer);
    return alert;
}
