/*
 * Asks the user to pick one of several addresses in a dropdown laid over another widget, and hands
 * the choice back to an awaiting coroutine. ask() creates the dialog, opens it over the context
 * and watches its layer for Escape, then waits until the layer is dismissed. "OK" stores the
 * chosen address in the shared result slot and closes the dialog. "Dismiss" and Escape both go
 * through askToLeave(), which opens a second confirmation dialog. Confirming there closes both
 * dialogs and leaves the slot empty, so ask() yields nothing.
 */
#include "features/users/permissions/email_choice_dialog.h"

#include "components/filled_button.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/wrap_anywhere_label.h"
#include "theme/dark_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 420;
constexpr int kAttentionWidth = 360;
constexpr int kOkWidth = 110;

QLabel* paragraph(const QString& text, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* label = new WrapAnywhereLabel(text, parent);
    label->setFont(theme.text.bodyMedium);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    label->setPalette(palette);
    return label;
}

QPushButton* textButton(const QString& label, const QColor& ink, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setFlat(true);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(darkTheme().text.labelLarge);
    button->setMinimumHeight(36);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Button, darkTheme().colors.surface);
    button->setPalette(palette);
    return button;
}

// A filled red button. The theme's error colour is too light to carry its on-error text at
// 4.5:1 (it reads at 2.7:1): the fill is that red a third darker (5.6:1).
QPushButton* redButton(const QString& label, QWidget* parent) {
    const ColorScheme& colors = darkTheme().colors;
    return filledButton(label, colors.error.darker(150), colors.onError, parent);
}

// Returns a copy with the given alpha; the 153 used for "Dismiss" is 60% of 255.
QColor faded(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace

QCoro::Task<std::optional<QString>> EmailChoiceDialog::ask(QWidget* context, QStringList addresses,
                                                           QString message) {
    // The dialog has no parent. If it cannot open over the context it is deleted here and the
    // caller gets nothing.
    auto* dialog = new EmailChoiceDialog(std::move(addresses), message);
    OverlayLayer* layer = dialog->openOver(context);
    if (!layer) {
        delete dialog;
        co_return std::nullopt;
    }
    // The filter goes on the layer rather than the dialog, so eventFilter() sees Escape on the
    // layer.
    layer->installEventFilter(dialog);
    // A question for a screen that is gone has nobody to answer for.
    connect(context, &QObject::destroyed, dialog, [dialog] {
        // The confirmation is closed before the dialog, so it does not stay open over a dialog
        // that is gone.
        if (dialog->m_attention)
            dialog->m_attention->closeDialog();
        dialog->closeDialog();
    });
    // The shared_ptr is copied before suspending, so this coroutine still holds the slot even if
    // the dialog object is destroyed once the layer is dismissed.
    const auto result = dialog->m_result;
    co_await layer->untilDismissed();
    co_return *result;
}

EmailChoiceDialog::EmailChoiceDialog(QStringList addresses, const QString& message, QWidget* parent)
    : AlertDialog(QStringLiteral("Additional info needed!"), kContentWidth, parent)
    , m_addresses(std::move(addresses)) {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(paragraph(message, body()));
    m_address = new SearchableDropDown(QStringLiteral("Select an email"), body());
    m_address->setHint(QStringLiteral("Use the search bar below..."));
    QList<SearchableDropDown::Item> items;
    for (const QString& address : std::as_const(m_addresses))
        items.append({address, {address}});
    m_address->setItems(items);
    column->addWidget(m_address);
    column->addStretch(1);

    m_dismiss =
        textButton(QStringLiteral("Dismiss"), faded(darkTheme().colors.onSurface, 153), this);
    connect(m_dismiss, &QPushButton::clicked, this, &EmailChoiceDialog::askToLeave);
    m_ok = new RoundButtonWidget(
        QStringLiteral("OK"),
        [this] {
            // A press with nothing chosen (index below 0) does nothing and leaves the dialog open.
            // Otherwise the index maps straight into m_addresses, because the items were built
            // from it in the same order.
            const int chosen = m_address->currentIndex();
            if (chosen < 0)
                return;
            *m_result = m_addresses[chosen];
            closeDialog();
        },
        false, this);
    m_ok->setFixedWidth(kOkWidth);
    // OK is enabled only once the dropdown reports a choice with a valid index.
    connect(m_address, &SearchableDropDown::chosen, this,
            [this] { m_ok->setEnabledFlag(m_address->currentIndex() >= 0); });
    actions()->addWidget(m_dismiss);
    actions()->addWidget(m_ok);
}

AlertDialog* EmailChoiceDialog::attention() const {
    // A confirmation that was closed but not yet destroyed counts as none, so a later Dismiss can
    // open a new one.
    return m_attention && m_attention->isOpen() ? m_attention.data() : nullptr;
}

void EmailChoiceDialog::askToLeave() {
    // Repeated Dismiss or Escape presses never stack a second confirmation, and nothing opens once
    // this dialog has closed.
    if (attention() || !isOpen())
        return;
    auto* confirm = new AlertDialog(QStringLiteral("Attention!"), kAttentionWidth);
    auto* column = new QVBoxLayout(confirm->body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        paragraph(QStringLiteral("Dismissing this screen will cause SharePoint to not work "
                                 "properly.\n\nAre you sure you want to continue?"),
                  confirm->body()));
    m_return = textButton(QStringLiteral("Return"), darkTheme().colors.primary, confirm);
    connect(m_return, &QPushButton::clicked, confirm, &AlertDialog::closeDialog);
    m_confirm = redButton(QStringLiteral("Confirm"), confirm);
    // Both dialogs close and m_result stays empty, so ask() returns nothing.
    connect(m_confirm, &QPushButton::clicked, this, [this, confirm] {
        confirm->closeDialog();
        closeDialog(); // without an address
    });
    confirm->actions()->addWidget(m_return);
    confirm->actions()->addWidget(m_confirm);
    // The pointer is stored before opening; if opening fails, the delete below clears this
    // QPointer automatically.
    m_attention = confirm;
    if (!confirm->openOver(this))
        delete confirm;
}

bool EmailChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    // Escape must not close the question silently: it asks, as "Dismiss" does.
    if (watched == layer() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        askToLeave();
        // The key is consumed, so the layer never acts on Escape itself.
        return true;
    }
    return AlertDialog::eventFilter(watched, event);
}
